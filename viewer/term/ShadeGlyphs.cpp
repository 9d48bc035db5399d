/*
 * Maps readings to shade glyphs and writes them as rows of text. DrawFrame sends a flat list one
 * row at a time, while DrawRows gathers a whole grid into one write.
 */
#include "viewer/term/ShadeGlyphs.hpp"

#include <algorithm>
#include <string>

namespace vz::heatmap {

const char* GlyphFor(float reading) {
    // Written so that NaN fails the first test and lands on the blank.
    if (!(reading >= 20.0f) || reading >= 37.0f) return " ";
    // The tests run upwards, so each needs only its upper bound: 27 fails this one and stops at
    // the next.
    if (reading < 25.0f) return "\u2591";
    if (reading < 29.0f) return "\u2592";
    if (reading < 33.0f) return "\u2593";
    return "\u2588";
}

void DrawFrame(const std::vector<float>& readings, std::ostream& out, GridShape shape) {
    // Readings beyond the shape are dropped, and a short list is not read past its end.
    const size_t drawn = std::min(readings.size(), shape.cells());
    std::string line;
    line.reserve(shape.columns * 4 + 1);  // room for the widest UTF-8 glyphs, so no reallocation
    for (size_t first = 0; first < drawn; first += shape.columns) {
        // With 70 readings in 32 columns the last row covers 64 to 69, so it is incomplete and
        // gets no line feed.
        const size_t last = std::min(drawn, first + shape.columns);
        line.clear();
        for (size_t i = first; i < last; ++i) {
            line += GlyphFor(readings[i]);
        }
        const bool complete = last - first == shape.columns;
        if (complete) {
            line += '\n';
        }
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        if (complete) {
            out.flush();
        }
    }
}

void DrawRows(const Grid& grid, std::ostream& out) {
    std::string text;
    for (size_t row = 0; row < grid.rows; ++row) {
        for (size_t column = 0; column < grid.columns; ++column)
            text += GlyphFor(grid.at(row, column));
        text += '\n';
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
}

}  // namespace vz::heatmap
