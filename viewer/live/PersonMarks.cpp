/*
 * Turns a detection into text for the live view: a note of the counts, the columns to mark in a
 * row, and the row drawn with its marks. MarkedColumns gives its columns sorted and without
 * repeats, and AppendMarkedRow relies on that to draw the row piece by piece between them. The
 * pixel picture takes its rings from the same columns, so both ways of drawing mark the same
 * cells.
 */
#include "viewer/live/PersonMarks.hpp"

#include <algorithm>
#include <cmath>

#include "viewer/term/ColourRows.hpp"

namespace vz::heatmap {

namespace {

// Rounds, then clamps: with 24 rows, 4.6 gives 5, and 23.7 rounds to 24 but gives 23. count must
// be at least 1, or the clamp's limits would cross.
size_t NearestCell(float place, size_t count) {
    const long cell = std::lround(place);
    return static_cast<size_t>(std::clamp<long>(cell, 0, static_cast<long>(count) - 1));
}

void AppendMark(std::string& out, float reading, const CellLook& look, const Range& range) {
    if (!look.colour) {
        out += kGlyphPersonMark;
        return;
    }
    const std::optional<Rgb> colour = CellColour(reading, range);
    // A reading without a colour gets the mark on the terminal's own background, and then there is
    // nothing to reset.
    if (colour) AppendBackground(out, ShownColour(*colour, look.depth), look.depth);
    out += kColourPersonMark;
    if (colour) out += kResetColours;
}

// Columns from..to of row as a grid of one row, drawn as the whole row would draw them.
void AppendPiece(std::string& out, const Grid& grid, size_t row, size_t from, size_t to,
                 const CellLook& look, const Range& range) {
    if (from >= to) return;
    Grid piece;
    piece.rows = 1;
    piece.columns = to - from;
    // Cells lie row after row: in 32 columns, row 2 from 5 to 9 copies cells 69 to 72.
    piece.cells.assign(grid.cells.begin() + static_cast<std::ptrdiff_t>(row * grid.columns + from),
                       grid.cells.begin() + static_cast<std::ptrdiff_t>(row * grid.columns + to));
    AppendGridRow(out, piece, 0, look, range);
}

}  // namespace

std::string PeopleNote(const std::optional<Detection>& detection) {
    if (!detection) return "";
    std::string note = "  people " + std::to_string(detection->people);
    if (detection->door) {
        note += "  in " + std::to_string(detection->door->entered) + " out " +
                std::to_string(detection->door->left);
    }
    return note;
}

std::vector<size_t> MarkedColumns(const std::optional<Detection>& detection, const Grid& grid,
                                  size_t row) {
    std::vector<size_t> columns;
    // No detection gives no marks, and an empty grid must stop here because NearestCell needs a
    // cell to choose.
    if (!detection || grid.rows == 0 || grid.columns == 0) return columns;
    for (const Person& person : detection->persons) {
        if (NearestCell(person.row, grid.rows) == row)
            columns.push_back(NearestCell(person.col, grid.columns));
    }
    std::sort(columns.begin(), columns.end());
    // unique drops only equal neighbours, hence the sort. Two people in one cell would otherwise
    // add two marks and make the row a cell too wide.
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    return columns;
}

void AppendMarkedRow(std::string& out, const Grid& grid, size_t row, const CellLook& look,
                     const Range& range, const std::vector<size_t>& columns) {
    if (columns.empty()) {
        AppendGridRow(out, grid, row, look, range);
        return;
    }
    // With marks at 3 and 7 in ten columns the row is drawn as 0 to 2, mark, 4 to 6, mark, 8 to 9.
    // Neighbouring marks leave an empty piece, which AppendPiece skips.
    size_t from = 0;
    for (size_t column : columns) {
        AppendPiece(out, grid, row, from, column, look, range);
        AppendMark(out, grid.at(row, column), look, range);
        from = column + 1;
    }
    AppendPiece(out, grid, row, from, grid.columns, look, range);
}

}  // namespace vz::heatmap
