#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "util/UniqueFd.hpp"
#include "viewer/keep/PendingFile.hpp"
#include "viewer/keep/RecordingFormat.hpp"

namespace vz::heatmap {

// Writes replies to a new recording file as they come, each record with one writev(2) of its
// line, the reply as it is, and the line feed: nothing is held back, so a crash or a lost
// device leaves every record before it whole. The file takes its name with the first record
// (PendingFile): a run that records nothing, even one ended by a signal, leaves nothing, and
// a file replaced stays as it was until then.
class RecordingWriter {
public:
    // Makes the recording for path, with its header. An existing file is refused unless replace
    // is set; a terminal always is, and so is a file another run is recording to. Those and a
    // file that cannot be made throw UsageError. A FIFO or a device that is no terminal (such
    // as /dev/null) is written into at once, as it is.
    RecordingWriter(const std::string& path, bool replace);
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Throws std::runtime_error naming the file when the write fails, or when the file cannot
    // take its name.
    void Write(const std::string& reply, WallTime time);

private:
    void OpenNode();
    void MakePending();
    void Place();
    void WriteAll(std::initializer_list<std::string_view> pieces);
    int fd() const { return node_ ? node_.get() : pending_.fd(); }

    std::string path_;
    bool replace_;
    UniqueFd node_;        // a FIFO or device written into as it is
    PendingFile pending_;  // otherwise
    std::string line_;     // of the record being written
};

}  // namespace vz::heatmap
