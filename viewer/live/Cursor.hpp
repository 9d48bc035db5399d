#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "viewer/frame/Grid.hpp"
#include "viewer/picture/MapSize.hpp"
#include "viewer/picture/RgbImage.hpp"

namespace vz::heatmap {

// The live view's marker on one reading of the picture as drawn, counted from 0.
struct CellCursor {
    size_t row = 0, column = 0;
    bool shown = false;
    bool operator==(const CellCursor& other) const {
        return row == other.row && column == other.column && shown == other.shown;
    }
    bool operator!=(const CellCursor& other) const { return !(*this == other); }
};

// Moves the cursor down and across by a cell (-1, 0 or 1 each), kept within rows x columns. A
// hidden cursor is shown where it is instead, so that the first key tells where it stands.
void MoveCursor(CellCursor& cursor, int down, int across, size_t rows, size_t columns);

// Brings the cursor back within rows x columns (after a turn), on the nearest cell.
void KeepCursorWithin(CellCursor& cursor, size_t rows, size_t columns);

// What the status line says of the cursor's reading: "cursor 31.0 (r3 c7)", or
// "cursor none (r3 c7)" for a cell without one.
std::string CursorNote(const Grid& grid, const CellCursor& cursor);

// Frames a reading's block of pixels in image (see BlockOf): each pixel
// of the ring just around it turned black or white, whichever stands out from it more, so the
// mark shows on any colour and leaves the reading's own colour to be seen.
void MarkReading(RgbImage& image, const PixelBlock& block);

}  // namespace vz::heatmap
