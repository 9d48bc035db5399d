#include "viewer/keep/RecordingWriter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "cli/UsageError.hpp"
#include "util/WriteWhole.hpp"

namespace vz::heatmap {

namespace {

// Why path could not be opened to record to: failure is open's errno.
std::string WhyNot(const std::string& path, int failure) {
    struct stat info {};
    if (failure == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        failure = EISDIR;  // which --force would not replace either
    }
    if (failure == EEXIST) return "it exists already (--force replaces it)";
    return std::strerror(failure);
}

}  // namespace

RecordingWriter::RecordingWriter(const std::string& path, bool replace) : path_(path) {
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL);
    fd_ = open(path.c_str(), flags, 0644);
    if (fd_ < 0) throw UsageError("cannot record to " + path + ": " + WhyNot(path, errno));
    try {
        const std::string header = RecordingHeader();
        WriteAll({header});
    } catch (...) {
        close(fd_);
        throw;
    }
}

RecordingWriter::~RecordingWriter() {
    if (!recorded_) RemoveIfStillTheFileMade();
    close(fd_);
}

// Only while the name still leads to this file: never another put there since. Only a plain
// file: --force onto a device or a FIFO (/dev/null) wrote into it, and it stays.
void RecordingWriter::RemoveIfStillTheFileMade() const {
    struct stat made {};
    struct stat named {};
    if (fstat(fd_, &made) != 0 || lstat(path_.c_str(), &named) != 0) return;
    if (!S_ISREG(made.st_mode)) return;
    if (made.st_dev == named.st_dev && made.st_ino == named.st_ino) unlink(path_.c_str());
}

void RecordingWriter::Write(const std::string& reply, WallTime time) {
    line_.clear();  // keeps its room: nothing is allocated per reply
    AppendRecordLine(line_, reply.size(), time);
    WriteAll({line_, reply, "\n"});
    recorded_ = true;
}

void RecordingWriter::WriteAll(std::initializer_list<std::string_view> pieces) {
    // A regular file takes it in one call; WriteWhole goes on after a signal or a short write.
    if (!WriteWhole(fd_, pieces)) {
        throw std::runtime_error("writing the recording " + path_ +
                                 " failed: " + std::strerror(errno));
    }
}

}  // namespace vz::heatmap
