#pragma once

#include <string>

#include "viewer/frame/Grid.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/term/ColourRows.hpp"

namespace vz::heatmap {

// How cells are drawn: the shade glyphs of the scrolling frames, or colour.
struct CellLook {
    bool colour = false;
    ColourDepth depth = ColourDepth::TRUE_COLOUR;
};

// Appends one row of grid as drawn, without a line end: one glyph per reading (a missing
// one blank), or in colour over range.
void AppendGridRow(std::string& out, const Grid& grid, size_t row, const CellLook& look,
                   const Range& range);

}  // namespace vz::heatmap
