#pragma once

#include <cstddef>
#include <string>

#include "viewer/keep/IsoTime.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

// A recording of replies, readable in a text editor when the replies are text:
//
//   tavrel-recording 1
//   2026-12-22T05:14:03.250123Z 4611
//   <the 4611 bytes of the reply, exactly as received>
//   ...
//
// The first line names the format and its version. Each record is a line with the time the
// reply was complete (ISO 8601, UTC, microseconds) and its length in bytes, then that many
// bytes (any bytes at all), then a line feed. Records only ever follow each other, so a file
// cut short holds every record before the cut whole.
constexpr const char* kRecordingName = "tavrel-recording";
constexpr int kRecordingVersion = 1;
constexpr int kRecordingTimeDigits = 6;

// No reply is longer than the reply limit plus what one read brings; a record that claims
// more is damaged, and is not allocated.
constexpr size_t kMaxRecordBytes = 2 * kMaxReplyBytes;

// "tavrel-recording 1\n".
std::string RecordingHeader();

// Appends the line that begins the record of a reply of size bytes complete at time, with its
// line feed; the reply and a line feed follow it.
void AppendRecordLine(std::string& out, size_t size, WallTime time);

struct Record {
    WallTime time;
    std::string bytes;
};

}  // namespace vz::heatmap
