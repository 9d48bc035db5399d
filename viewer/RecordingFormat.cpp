/*
 * Builds the text of a recording: one header line, then for each reply a line with its time and
 * size, followed by the reply.
 */
#include "RecordingFormat.hpp"

std::string RecordingHeader() {
    return std::string(kRecordingName) + " " + std::to_string(kRecordingVersion) + "\n";
}

void AppendRecord(std::string& out, const std::string& reply, WallTime time) {
    out += IsoTime(time, kRecordingTimeDigits);
    out += ' ';
    // Counts the reply's own bytes, without the line feed appended behind it.
    out += std::to_string(reply.size());
    out += '\n';
    out += reply;
    out += '\n';
}
