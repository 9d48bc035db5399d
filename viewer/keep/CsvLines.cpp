#include "viewer/keep/CsvLines.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/WriteWhole.hpp"

namespace vz::heatmap {

namespace {

// True when the plain file at path, of size bytes, does not end in a line feed. Looked at
// through a descriptor of its own: the one that appends may not read.
bool EndsCutOff(const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return false;
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    char last = '\n';
    return file && pread(file.get(), &last, 1, info.st_size - 1) == 1 && last != '\n';
}

}  // namespace

CsvLines::CsvLines(std::ostream& out, std::string name) : out_(&out), name_(std::move(name)) {}

CsvLines::CsvLines(const std::string& path)
    : file_(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644)),
      name_(path) {
    struct stat info {};
    if (!file_ || fstat(file_.get(), &info) != 0) {
        throw std::runtime_error("cannot write the numbers to " + path + ": " +
                                 std::strerror(errno));
    }
    headerDue_ = info.st_size == 0;
    lineEndDue_ = EndsCutOff(path, info);
}

void CsvLines::Write(const std::string& text) {
    // Once at most in a run, so the copy is no cost.
    WriteWholeText(lineEndDue_ ? "\n" + text : text);
    headerDue_ = lineEndDue_ = false;
}

void CsvLines::WriteWholeText(const std::string& text) {
    if (out_ == nullptr) {
        if (!WriteWhole(file_.get(), text)) {
            throw std::runtime_error("writing the numbers to " + name_ +
                                     " failed: " + std::strerror(errno));
        }
        return;
    }
    out_->write(text.data(), static_cast<std::streamsize>(text.size()));
    out_->flush();
    if (!*out_) throw std::runtime_error("writing the numbers to " + name_ + " failed");
}

}  // namespace vz::heatmap
