/*
 * Draws a row in one of two ways; range and depth count only in colour, as GlyphFor shades by
 * fixed bounds.
 */
#include "viewer/term/GridRows.hpp"

#include "viewer/term/ShadeGlyphs.hpp"

namespace vz::heatmap {

void AppendGridRow(std::string& out, const Grid& grid, size_t row, const CellLook& look,
                   const Range& range) {
    if (look.colour) {
        AppendColourRow(out, grid, row, range, look.depth);
        return;
    }
    for (size_t column = 0; column < grid.columns; ++column) {
        out += GlyphFor(grid.at(row, column));
    }
}

}  // namespace vz::heatmap
