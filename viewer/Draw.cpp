#include "Draw.hpp"

#include <algorithm>
#include <cstring>

const char* GlyphFor(float reading) {
    // Written so that NaN fails the first test and lands on the blank.
    if (!(reading >= 20.0f) || reading >= 37.0f) return " ";
    if (reading < 25.0f) return "\u2591";
    if (reading < 29.0f) return "\u2592";
    if (reading < 33.0f) return "\u2593";
    return "\u2588";
}

void DrawFrame(const std::vector<float>& readings, std::ostream& out) {
    const size_t drawn = std::min(readings.size(), kGridColumns * kGridRows);
    // One row of the widest glyphs (3 bytes each) and its line feed.
    char line[kGridColumns * 3 + 1];
    for (size_t first = 0; first < drawn; first += kGridColumns) {
        const size_t last = std::min(drawn, first + kGridColumns);
        size_t length = 0;
        for (size_t i = first; i < last; ++i) {
            const char* glyph = GlyphFor(readings[i]);
            const size_t size = std::strlen(glyph);
            std::memcpy(line + length, glyph, size);
            length += size;
        }
        const bool complete = last - first == kGridColumns;
        if (complete) {
            line[length++] = '\n';
        }
        out.write(line, static_cast<std::streamsize>(length));
        if (complete) {
            out.flush();
        }
    }
}
