#include "viewer/keep/CsvOutput.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "util/NumberText.hpp"
#include "util/WriteWhole.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

constexpr int kCsvTimeDigits = 3;

// True when the plain file at path, of size bytes, does not end in a line feed. Looked at
// through a descriptor of its own: the one that appends may not read.
bool EndsCutOff(const std::string& path, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return false;
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    char last = '\n';
    return file && pread(file.get(), &last, 1, info.st_size - 1) == 1 && last != '\n';
}

}  // namespace

CsvOutput::CsvOutput(std::ostream& out, std::string name)
    : out_(&out), name_(std::move(name)), headerDue_(true) {}

CsvOutput::CsvOutput(const std::string& path)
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

void CsvOutput::Write(const Frame& frame) {
    line_.clear();
    if (lineEndDue_) line_ = "\n";
    if (headerDue_) {
        const bool door = frame.detection && frame.detection->door;
        line_ += CsvHeader(frame.grid, frame.detection.has_value(), door) + "\n";
    }
    AppendCsvLine(line_, frame);
    line_ += '\n';
    WriteLine();
    headerDue_ = lineEndDue_ = false;
}

void CsvOutput::WriteLine() {
    if (out_ == nullptr) {
        if (!WriteWhole(file_.get(), line_)) {
            throw std::runtime_error("writing the numbers to " + name_ +
                                     " failed: " + std::strerror(errno));
        }
        return;
    }
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
    out_->flush();
    if (!*out_) throw std::runtime_error("writing the numbers to " + name_ + " failed");
}

std::string CsvHeader(const Grid& grid, bool people, bool door) {
    std::string header = "time";
    for (size_t row = 0; row < grid.rows; ++row) {
        for (size_t column = 0; column < grid.columns; ++column)
            header += ",r" + std::to_string(row) + "c" + std::to_string(column);
    }
    if (people) header += ",people,occupied";
    if (people && door) header += ",entered,left";
    return header;
}

void AppendCsvLine(std::string& line, const Frame& frame) {
    AppendIsoTime(line, frame.time, kCsvTimeDigits);
    for (float reading : frame.grid.cells) {
        line += ',';
        if (!std::isnan(reading)) AppendShortest(line, reading);
    }
    if (frame.detection) {
        line += ',' + std::to_string(frame.detection->people);
        line += frame.detection->occupied ? ",1" : ",0";
        if (const auto& door = frame.detection->door) {
            line += ',' + std::to_string(door->entered) + ',' + std::to_string(door->left);
        }
    }
}

}  // namespace vz::heatmap
