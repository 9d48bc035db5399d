#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

// A full reply whose readings have many digits, so that a rounding on the way would show.
inline std::string DigitsReply(int frame) {
    std::string reply;
    char piece[32];
    for (int i = 0; i < 768; ++i) {
        std::snprintf(piece, sizeof piece, "%.6f|", 15.0 + i * 0.0371 + frame * 0.001);
        reply += piece;
    }
    return reply + "\n@";
}

// A full frame whose reading (r, c) cycles through one value of every band, so that each row
// of the drawing is known in advance.
inline std::string KnownReply(int shift = 0) {
    static const char* const values[] = {"10.00", "22.50", "27.25", "31.00", "35.75", "40.00"};
    std::string reply;
    for (int i = 0; i < 768; ++i) {
        reply += values[(i / 32 + i % 32 + shift) % 6];
        reply += '|';
    }
    return reply + "\n@";
}

inline std::vector<std::string> KnownLines(int shift = 0) {
    static const char* const glyphs[] = {" ", "\u2591", "\u2592", "\u2593", "\u2588", " "};
    std::vector<std::string> lines;
    for (int r = 0; r < 24; ++r) {
        std::string line;
        for (int c = 0; c < 32; ++c)
            line += glyphs[(r + c + shift) % 6];
        lines.push_back(line);
    }
    return lines;
}

inline std::string KnownDrawing(int shift = 0) {
    std::string text;
    for (const std::string& line : KnownLines(shift))
        text += line + "\n";
    return text;
}

}  // namespace testing_support
