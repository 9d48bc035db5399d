#include "viewer/term/ShadeGlyphs.hpp"

#include <algorithm>
#include <string>

namespace vz::heatmap {

const char* GlyphFor(float reading) {
    // Written so that NaN fails the first test and lands on the blank.
    if (!(reading >= 20.0f) || reading >= 37.0f) return " ";
    if (reading < 25.0f) return "\u2591";
    if (reading < 29.0f) return "\u2592";
    if (reading < 33.0f) return "\u2593";
    return "\u2588";
}

void DrawFrame(const std::vector<float>& readings, std::ostream& out, GridSize size) {
    const size_t drawn = std::min(readings.size(), size.cells());
    std::string line;
    line.reserve(size.columns * 4 + 1);  // room for the widest UTF-8 glyphs, so no reallocation
    for (size_t first = 0; first < drawn; first += size.columns) {
        const size_t last = std::min(drawn, first + size.columns);
        line.clear();
        for (size_t i = first; i < last; ++i) {
            line += GlyphFor(readings[i]);
        }
        const bool complete = last - first == size.columns;
        if (complete) {
            line += '\n';
        }
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        if (complete) {
            out.flush();
        }
    }
}

}  // namespace vz::heatmap
