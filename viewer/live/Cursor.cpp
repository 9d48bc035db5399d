/*
 * Moves a cell cursor over the drawn grid, puts the reading under it into words and frames a block
 * of pixels so that it stands out. The row and column counts come from the caller at each call,
 * since a quarter turn swaps them. CursorNote and MarkReading expect a place already inside the
 * grid, which KeepCursorWithin sees to before each draw.
 */
#include "viewer/live/Cursor.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vz::heatmap {

namespace {

// Above this lightness (0 to 255) black stands out more than white.
constexpr float kLightFrom = 128;

// Stops at the edges instead of wrapping round: in 24 rows, a step down from 23 stays at 23. The
// test for 0 is needed because at is unsigned.
size_t Stepped(size_t at, int step, size_t count) {
    if (step < 0) return at == 0 ? 0 : at - 1;
    if (step > 0) return std::min(at + 1, count - 1);
    return at;
}

Rgb Contrasting(const Rgb& colour) {
    // Green weighs most, as the eye sees it: pure green gives about 150 and gets black, pure red
    // about 76 and gets white.
    const float lightness = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
    return lightness > kLightFrom ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}

}  // namespace

void MoveCursor(CellCursor& cursor, int down, int across, size_t rows, size_t columns) {
    // Done for a hidden cursor too, so that it appears inside a picture that may have changed
    // shape meanwhile.
    KeepCursorWithin(cursor, rows, columns);
    if (!cursor.shown) {
        cursor.shown = true;
        return;
    }
    cursor.row = Stepped(cursor.row, down, rows);
    cursor.column = Stepped(cursor.column, across, columns);
}

void KeepCursorWithin(CellCursor& cursor, size_t rows, size_t columns) {
    cursor.row = std::min(cursor.row, rows - 1);
    cursor.column = std::min(cursor.column, columns - 1);
}

std::string CursorNote(const Grid& grid, const CellCursor& cursor) {
    char reading[32] = "none";
    const float value = grid.at(cursor.row, cursor.column);
    if (!std::isnan(value)) std::snprintf(reading, sizeof reading, "%.1f", value);
    return std::string("cursor ") + reading + " (r" + std::to_string(cursor.row) + " c" +
           std::to_string(cursor.column) + ")";
}

void MarkReading(RgbImage& image, const PixelBlock& block) {
    // The ring runs from one pixel before the block to one after it, in both directions.
    const long top = static_cast<long>(block.top) - 1, left = static_cast<long>(block.left) - 1;
    // For a block at top 10 with height 4 the ring's rows are 9 and 14, around 10 to 13.
    const long bottom = top + static_cast<long>(block.height) + 1,
               right = left + static_cast<long>(block.width) + 1;
    // Signed numbers let the ring start at -1 for a block at the image's edge. The loops are cut
    // to the image but top and left are not, so a side that falls outside is left out, not moved
    // inwards.
    for (long y = std::max(top, 0L); y <= bottom && y < static_cast<long>(image.height()); ++y) {
        for (long x = std::max(left, 0L); x <= right && x < static_cast<long>(image.width()); ++x) {
            if (y != top && y != bottom && x != left && x != right) continue;
            const size_t px = static_cast<size_t>(x), py = static_cast<size_t>(y);
            image.Set(px, py, Contrasting(image.At(px, py)));
        }
    }
}

}  // namespace vz::heatmap
