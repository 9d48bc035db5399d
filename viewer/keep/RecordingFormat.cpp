/*
 * Writes the text that frames a recording, its first line and the line ahead of each reply, in the
 * form that RecordingReader parses back.
 */
#include "viewer/keep/RecordingFormat.hpp"

#include <charconv>

namespace vz::heatmap {

std::string RecordingHeader() {
    return std::string(kRecordingName) + " " + std::to_string(kRecordingVersion) + "\n";
}

void AppendRecordLine(std::string& out, size_t size, WallTime time) {
    AppendIsoTime(out, time, kRecordingTimeDigits);
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, size);
    out += ' ';
    out.append(digits, written.ptr);
    out += '\n';
}

}  // namespace vz::heatmap
