#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "viewer/keep/RecordingFormat.hpp"

namespace vz::heatmap {

// Writes replies to a new recording file as they come, each record with one writev(2) of its
// line, the reply as it is, and the line feed: nothing is held back, so a crash or a lost
// device leaves every record before it whole.
class RecordingWriter {
public:
    // Creates the file at path with the header. An existing file is refused unless replace is
    // set (then it is emptied); that and a file that cannot be made throw UsageError.
    RecordingWriter(const std::string& path, bool replace);
    // A recording that never got a reply (the device could not be opened, say) is removed,
    // so that the next run does not find its name taken.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Throws std::runtime_error naming the file when the write fails.
    void Write(const std::string& reply, WallTime time);

private:
    void WriteAll(std::initializer_list<std::string_view> pieces);
    void RemoveIfStillTheFileMade() const;

    std::string path_;
    int fd_ = -1;
    std::string line_;  // of the record being written
    bool recorded_ = false;
};

}  // namespace vz::heatmap
