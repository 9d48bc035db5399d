#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Lines of shade glyphs (a blank is one byte, a shade three), each read right to left.
inline std::vector<std::string> MirroredLines(const std::vector<std::string>& lines) {
    std::vector<std::string> mirrored;
    for (const std::string& line : lines) {
        std::string reversed;
        for (size_t at = line.size(); at > 0;) {
            const size_t size = line[at - 1] == ' ' ? 1 : 3;
            at -= size;
            reversed += line.substr(at, size);
        }
        mirrored.push_back(reversed);
    }
    return mirrored;
}

// KnownLines() turned a quarter clockwise: 32 rows of 24, row r the sensor's column r read
// from the bottom up.
inline std::vector<std::string> KnownLinesTurned() {
    static const char* const glyphs[] = {" ", "\u2591", "\u2592", "\u2593", "\u2588", " "};
    std::vector<std::string> lines;
    for (int r = 0; r < 32; ++r) {
        std::string line;
        for (int c = 0; c < 24; ++c)
            line += glyphs[(23 - c + r) % 6];
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testing_support
