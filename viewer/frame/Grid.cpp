/*
 * Lays a frame's flat readings out as the picture to draw. Arrange sends each reading through the
 * flip and then the rotation to its cell, in a grid whose sides swap for a quarter turn. NextFlip
 * and NextRotation step through the settings that Arrange takes.
 */
#include "viewer/frame/Grid.hpp"

#include <cmath>
#include <limits>

namespace vz::heatmap {

namespace {

float CellOf(const std::vector<float>& readings, size_t index) {
    return index < readings.size() ? readings[index] : std::numeric_limits<float>::quiet_NaN();
}

bool QuarterTurned(Rotation rotation) {
    return rotation == Rotation::R90 || rotation == Rotation::R270;
}

// Where the cell (row, column) of a picture of rows x columns lands when turned.
void Turn(Rotation rotation, size_t rows, size_t columns, size_t& row, size_t& column) {
    // Copies, because the cases overwrite row before they work out column. The sizes are those
    // before the turn.
    const size_t r = row, c = column, lastRow = rows - 1, lastColumn = columns - 1;
    switch (rotation) {
        case Rotation::R0:
            break;
        case Rotation::R90:
            // With 24 rows of 32, cell (5, 3) goes to row 3, column 23 - 5 = 18.
            row = c, column = lastRow - r;
            break;
        case Rotation::R180:
            row = lastRow - r, column = lastColumn - c;
            break;
        case Rotation::R270:
            row = lastColumn - c, column = r;
            break;
    }
}

}  // namespace

size_t DrawnRows(Rotation rotation, const GridShape& shape) {
    return QuarterTurned(rotation) ? shape.columns : shape.rows;
}

size_t DrawnColumns(Rotation rotation, const GridShape& shape) {
    return QuarterTurned(rotation) ? shape.rows : shape.columns;
}

Grid Arrange(const std::vector<float>& readings, Flip flip, Rotation rotation,
             const GridShape& shape) {
    Grid grid;
    grid.rows = DrawnRows(rotation, shape);
    grid.columns = DrawnColumns(rotation, shape);
    grid.cells.resize(shape.rows * shape.columns);
    const bool mirrorRows = flip == Flip::H || flip == Flip::HV;
    const bool upsideDown = flip == Flip::V || flip == Flip::HV;
    for (size_t r = 0; r < shape.rows; ++r) {
        for (size_t c = 0; c < shape.columns; ++c) {
            // (row, column) is the cell of the flipped picture that the reading (r, c) lands on.
            size_t row = upsideDown ? shape.rows - 1 - r : r;
            size_t column = mirrorRows ? shape.columns - 1 - c : c;
            Turn(rotation, shape.rows, shape.columns, row, column);
            // The two strides differ after a quarter turn: with R90 and no flip, reading 5 * 32 +
            // 3 = 163 lands in cell 3 * 24 + 18 = 90.
            grid.cells[row * grid.columns + column] = CellOf(readings, r * shape.columns + c);
        }
    }
    return grid;
}

Flip NextFlip(Flip flip) {
    switch (flip) {
        case Flip::NONE:
            return Flip::H;
        case Flip::H:
            return Flip::V;
        case Flip::V:
            return Flip::HV;
        case Flip::HV:
            break;
    }
    return Flip::NONE;
}

Rotation NextRotation(Rotation rotation) {
    // Relies on the enumerators being their degrees: 270 + 90 = 360 wraps to 0, which is R0.
    return static_cast<Rotation>((static_cast<int>(rotation) + 90) % 360);
}

}  // namespace vz::heatmap
