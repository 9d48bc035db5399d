#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "viewer/frame/Palette.hpp"
#include "viewer/picture/RgbImage.hpp"
#include "viewer/term/ColourRows.hpp"

namespace vz::heatmap {

// The upper half block, drawn in the upper pixel's colour on the lower one's.
constexpr const char* kUpperHalf = "\u2580";

// One cell of the colour picture: two pixels, one above the other. Below a picture of an odd
// height the lower half is the terminal's own background.
struct PixelCell {
    Rgb upper;
    std::optional<Rgb> lower;
    bool operator==(const PixelCell& other) const {
        return upper == other.upper && lower == other.lower;
    }
    bool operator!=(const PixelCell& other) const { return !(*this == other); }
};

// A block of such cells, row by row.
struct PixelCells {
    size_t rows = 0, columns = 0;
    std::vector<PixelCell> cells;
    const PixelCell& at(size_t row, size_t column) const { return cells[row * columns + column]; }
};

// The first rows x columns cells of image (pixel rows 2r and 2r + 1 make cell row r), in the
// colours that the terminal shows at depth.
void CellsOf(PixelCells& cells, const RgbImage& image, size_t rows, size_t columns,
             ColourDepth depth);

// Appends what draws now with its top left at screen cell (top, left) over before, drawn there
// last: only the cells that differ, a run of unchanged ones skipped by moving the cursor
// (moveTo: terminfo's cup) where that is shorter. Without before (null), every cell. Starts and
// ends in the terminal's own colours.
void AppendCellChanges(std::string& out, const PixelCells& now, const PixelCells* before,
                       size_t top, size_t left, const std::string& moveTo, ColourDepth depth);

}  // namespace vz::heatmap
