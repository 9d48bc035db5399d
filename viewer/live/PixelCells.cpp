#include "viewer/live/PixelCells.hpp"

#include "viewer/live/Terminfo.hpp"

namespace vz::heatmap {

void CellsOf(PixelCells& cells, const RgbImage& image, size_t rows, size_t columns,
             ColourDepth depth) {
    cells.rows = rows;
    cells.columns = columns;
    cells.cells.resize(rows * columns);
    for (size_t row = 0; row < rows; ++row) {
        const bool lowerHalf = 2 * row + 1 < image.height();
        for (size_t column = 0; column < columns; ++column) {
            PixelCell& cell = cells.cells[row * columns + column];
            cell.upper = ShownColour(image.At(column, 2 * row), depth);
            cell.lower.reset();
            if (lowerHalf) cell.lower = ShownColour(image.At(column, 2 * row + 1), depth);
        }
    }
}

namespace {

// A run of fewer unchanged cells than this, between changed ones, is drawn again: moving the
// cursor past it would take more bytes than its half blocks.
constexpr size_t kShortestSkip = 3;

// The colours a cell is drawn in, as the terminal last set them; none is its own.
struct Pen {
    std::optional<Rgb> foreground, background;
};

void AppendCell(std::string& out, Pen& pen, const PixelCell& cell, ColourDepth depth) {
    const bool newForeground = pen.foreground != cell.upper;
    const bool newBackground = pen.background != cell.lower;
    if (newForeground || newBackground) {
        out += "\x1b[";
        if (newForeground) AppendColourParameters(out, cell.upper, depth, ColourLayer::FOREGROUND);
        if (newForeground && newBackground) out += ';';
        if (newBackground && cell.lower) {
            AppendColourParameters(out, *cell.lower, depth, ColourLayer::BACKGROUND);
        } else if (newBackground) {
            out += "49";
        }
        out += 'm';
        pen = Pen{cell.upper, cell.lower};
    }
    out += kUpperHalf;
}

// The end of the run of cells from column on that are as they were.
size_t UnchangedUntil(const PixelCells& now, const PixelCells& before, size_t row, size_t column) {
    while (column < now.columns && now.at(row, column) == before.at(row, column))
        ++column;
    return column;
}

}  // namespace

void AppendCellChanges(std::string& out, const PixelCells& now, const PixelCells* before,
                       size_t top, size_t left, const std::string& moveTo, ColourDepth depth) {
    const bool compared =
        before != nullptr && before->rows == now.rows && before->columns == now.columns;
    Pen pen;
    for (size_t row = 0; row < now.rows; ++row) {
        bool placed = false;  // the cursor stands on the next cell to draw
        for (size_t column = 0; column < now.columns;) {
            const size_t end = compared ? UnchangedUntil(now, *before, row, column) : column;
            const bool redraw = placed && end < now.columns && end - column < kShortestSkip;
            if (end > column && !redraw) {
                placed = false;
                column = end;
                continue;
            }
            if (!placed) out += CursorTo(moveTo, top + row, left + column);
            placed = true;
            const size_t last = end > column ? end : column + 1;
            for (; column < last; ++column)
                AppendCell(out, pen, now.at(row, column), depth);
        }
    }
    if (pen.foreground || pen.background) out += kResetColours;
}

}  // namespace vz::heatmap
