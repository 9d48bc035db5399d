#include "viewer/keep/RecordingWriter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/UsageError.hpp"
#include "util/WriteWhole.hpp"

namespace vz::heatmap {

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
    throw UsageError("cannot record to " + path + ": " + why);
}

// Refuses what path names, if it is there and may not be recorded to; true when it is a FIFO or
// a device to be written into as it is.
bool CheckTarget(const std::string& path, bool replace) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) Refuse(path, std::strerror(EISDIR));  // --force neither
    if (!replace) Refuse(path, "it exists already (--force replaces it)");
    if (S_ISREG(info.st_mode)) {
        if (IsBeingWritten(path)) Refuse(path, "another run is recording to it");
        return false;
    }
    return true;
}

}  // namespace

RecordingWriter::RecordingWriter(const std::string& path, bool replace)
    : path_(path), replace_(replace) {
    if (CheckTarget(path, replace)) {
        OpenNode();
    } else {
        MakePending();
    }
    const std::string header = RecordingHeader();
    WriteAll({header});
}

// A terminal (the sensor's own line, say) would take the recording's "@" for requests.
void RecordingWriter::OpenNode() {
    node_.reset(open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!node_) Refuse(path_, std::strerror(errno));
    if (isatty(node_.get()) == 1) Refuse(path_, "it is a terminal");
}

void RecordingWriter::MakePending() {
    if (const int failure = pending_.Make(path_)) Refuse(path_, std::strerror(failure));
}

void RecordingWriter::Write(const std::string& reply, WallTime time) {
    line_.clear();  // keeps its room: nothing is allocated per reply
    AppendRecordLine(line_, reply.size(), time);
    try {
        WriteAll({line_, reply, "\n"});
    } catch (const std::runtime_error&) {
        // A new name takes what there is, which says how far it got; a file to be replaced
        // stays as it was.
        if (!replace_ && !node_) Place();
        throw;
    }
    if (!node_) Place();
}

void RecordingWriter::Place() {
    const int failure = pending_.Place(replace_);
    if (failure == 0) return;
    const std::string why = failure == EEXIST  ? "another run made it meanwhile"
                            : failure == EBUSY ? "another run is recording to it"
                                               : std::strerror(failure);
    throw std::runtime_error("cannot give the recording its name " + path_ + ": " + why);
}

void RecordingWriter::WriteAll(std::initializer_list<std::string_view> pieces) {
    // A regular file takes it in one call; WriteWhole goes on after a signal or a short write.
    if (!WriteWhole(fd(), pieces)) {
        throw std::runtime_error("writing the recording " + path_ +
                                 " failed: " + std::strerror(errno));
    }
}

}  // namespace vz::heatmap
