#include "viewer/frame/Grid.hpp"

#include <cmath>
#include <limits>

namespace vz::heatmap {

namespace {

float SensorCell(const std::vector<float>& readings, GridSize size, size_t row, size_t column) {
    const size_t index = row * size.columns + column;
    return index < readings.size() ? readings[index] : std::numeric_limits<float>::quiet_NaN();
}

bool QuarterTurned(Rotation rotation) {
    return rotation == Rotation::R90 || rotation == Rotation::R270;
}

}  // namespace

size_t DrawnRows(Rotation rotation, GridSize size) {
    return QuarterTurned(rotation) ? size.columns : size.rows;
}

size_t DrawnColumns(Rotation rotation, GridSize size) {
    return QuarterTurned(rotation) ? size.rows : size.columns;
}

Grid Arrange(const std::vector<float>& readings, Flip flip, Rotation rotation, GridSize size) {
    Grid grid;
    grid.rows = DrawnRows(rotation, size);
    grid.columns = DrawnColumns(rotation, size);
    grid.cells.resize(size.cells());
    const bool mirrorRows = flip == Flip::H || flip == Flip::HV;
    const bool upsideDown = flip == Flip::V || flip == Flip::HV;
    const size_t lastRow = size.rows - 1, lastColumn = size.columns - 1;
    for (size_t r = 0; r < size.rows; ++r) {
        for (size_t c = 0; c < size.columns; ++c) {
            // (fr, fc) is the cell of the flipped picture that the sensor's (r, c) lands on.
            const size_t fr = upsideDown ? lastRow - r : r;
            const size_t fc = mirrorRows ? lastColumn - c : c;
            size_t row = fr, column = fc;
            switch (rotation) {
                case Rotation::R0:
                    break;
                case Rotation::R90:
                    row = fc, column = lastRow - fr;
                    break;
                case Rotation::R180:
                    row = lastRow - fr, column = lastColumn - fc;
                    break;
                case Rotation::R270:
                    row = lastColumn - fc, column = fr;
                    break;
            }
            grid.cells[row * grid.columns + column] = SensorCell(readings, size, r, c);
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
    return static_cast<Rotation>((static_cast<int>(rotation) + 90) % 360);
}

}  // namespace vz::heatmap
