#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "viewer/keep/RecordingFormat.hpp"

namespace vz::heatmap {

// Reads a recording record by record, without holding more than one in memory.
class RecordingReader {
public:
    // Opens path and reads its first line. A file that cannot be read, or that is not a
    // recording of this version, throws std::runtime_error "PATH: what is wrong".
    explicit RecordingReader(const std::string& path);

    // The next whole record; false after the last one. A record that is damaged or cut short
    // throws std::runtime_error "PATH: damaged record at byte OFFSET: what is wrong", OFFSET
    // counting from 0 at the file's first byte to the record's first.
    bool Next(Record& record);

private:
    enum class Line { WHOLE, NONE, CUT, LONG };
    Line ReadLine(std::string& line, size_t limit);
    void ReadHeader();
    // The count bytes of the record that began at start, and the line feed behind them.
    void ReadBytes(uint64_t start, uint64_t count, std::string& bytes);
    [[noreturn]] void Damaged(uint64_t at, const std::string& what) const;

    std::string path_;
    std::ifstream in_;
    uint64_t offset_ = 0;  // of the next byte to be read
};

}  // namespace vz::heatmap
