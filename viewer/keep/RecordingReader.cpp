/*
 * Reads a recording from front to back: the constructor opens the file and checks its first line,
 * then each call of Next takes one record line, the bytes it announces and the closing line feed.
 * ReadLine and ReadBytes both advance offset_, which lets Next name the byte where a damaged
 * record began.
 */
#include "viewer/keep/RecordingReader.hpp"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "util/StrictNumbers.hpp"
#include "viewer/reply/Quote.hpp"

namespace vz::heatmap {

namespace {

// Longer than any line a record begins with, or the first line of a recording.
constexpr size_t kLongestLine = 80;
const std::string kRecordLineForm = "\"<time> <byte count>\"";

// "<time> <byte count>" into time and count; false for anything else.
bool ParseRecordLine(const std::string& line, WallTime& time, uint64_t& count) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    const auto parsedTime = ParseIsoTime(line.substr(0, space));
    const auto parsedCount = ParseWholeNumber(line.substr(space + 1));
    if (!parsedTime || !parsedCount) return false;
    time = *parsedTime;
    count = *parsedCount;
    return true;
}

}  // namespace

// Checking the header here also leaves the stream at the first record, where Next expects it;
// after "tavrel-recording 1" and its line feed, offset_ is 19.
RecordingReader::RecordingReader(const std::string& path)
    : path_(path), in_(path, std::ios::binary) {
    if (!in_) throw std::runtime_error(path + ": " + std::strerror(errno));
    ReadHeader();
}

void RecordingReader::ReadHeader() {
    const std::string name = std::string(kRecordingName) + " ";
    std::string line;
    const Line read = ReadLine(line, kLongestLine);
    if (in_.bad()) throw std::runtime_error(path_ + ": " + std::strerror(errno));  // a folder
    // The name includes its trailing space, so a longer word that merely starts the same does not
    // match. A matching name with another number gets the version message, anything else the
    // general one below.
    if (read == Line::WHOLE && line.rfind(name, 0) == 0) {
        const auto version = ParseWholeNumber(line.substr(name.size()));
        if (version && *version == static_cast<uint64_t>(kRecordingVersion)) return;
        if (version) {
            throw std::runtime_error(path_ + ": a recording of version " +
                                     std::to_string(*version) + "; this program reads version " +
                                     std::to_string(kRecordingVersion));
        }
    }
    throw std::runtime_error(path_ + ": not a recording (its first line is not \"" +
                             RecordingHeader().substr(0, RecordingHeader().size() - 1) + "\")");
}

// The line feed is counted in offset_ but not stored. With a limit of 80, a line of 80 bytes is
// WHOLE and the 81st byte makes it LONG, so a file without line feeds is not read into memory.
// NONE means the end came before any byte; an empty line is WHOLE.
RecordingReader::Line RecordingReader::ReadLine(std::string& line, size_t limit) {
    line.clear();
    for (char byte; in_.get(byte);) {
        ++offset_;
        if (byte == '\n') return Line::WHOLE;
        line += byte;
        if (line.size() > limit) return Line::LONG;
    }
    return line.empty() ? Line::NONE : Line::CUT;
}

bool RecordingReader::Next(Record& record) {
    // Taken before the line is read, since offset_ moves on. A first record at 19 with a 32-byte
    // line and 4611 reply bytes puts the next one at 19 + 33 + 4611 + 1 = 4664.
    const uint64_t start = offset_;
    std::string line;
    const Line read = ReadLine(line, kLongestLine);
    // Only an end exactly between records is a normal end; one inside a line or a reply is damage.
    if (read == Line::NONE) return false;
    if (read == Line::CUT) Damaged(start, "the file ends inside its line " + kRecordLineForm);
    uint64_t count = 0;
    if (read == Line::LONG || !ParseRecordLine(line, record.time, count)) {
        Damaged(start, "its line is not " + kRecordLineForm + ": " + QuotePiece(line));
    }
    // Must come before ReadBytes, which sizes its buffer by count.
    if (count > kMaxRecordBytes) {
        Damaged(start, "it claims " + std::to_string(count) + " bytes, more than a reply holds (" +
                           std::to_string(kMaxRecordBytes) + ")");
    }
    ReadBytes(start, count, record.bytes);
    return true;
}

void RecordingReader::ReadBytes(uint64_t start, uint64_t count, std::string& bytes) {
    bytes.resize(count);
    in_.read(bytes.data(), static_cast<std::streamsize>(count));
    // A read that meets the end of the file still reports how many bytes it got, which the message
    // below passes on.
    const auto got = static_cast<uint64_t>(in_.gcount());
    offset_ += got;
    const std::string size = std::to_string(count) + " bytes";
    if (got < count)
        Damaged(start, "the file ends after " + std::to_string(got) + " of its " + size);
    char end = 0;
    if (!in_.get(end)) Damaged(start, "the file ends before the line feed after its " + size);
    ++offset_;
    // Another byte here means the count does not fit the reply, so the next record's start could
    // not be relied on.
    if (end != '\n') Damaged(start, "its " + size + " are not followed by a line feed");
}

void RecordingReader::Damaged(uint64_t at, const std::string& what) const {
    throw std::runtime_error(path_ + ": damaged record at byte " + std::to_string(at) + ": " +
                             what);
}

}  // namespace vz::heatmap
