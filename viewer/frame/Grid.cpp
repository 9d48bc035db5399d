/*
 * Lays a flat list of sensor readings out as the picture to draw, flipped and then turned. The
 * walk goes over the sensor's cells and works out where each one lands, so each target cell is
 * written exactly once. The turned picture's column count sets the index into the cells, which is
 * why it is fixed before the walk begins.
 */
#include "viewer/frame/Grid.hpp"

#include <cmath>
#include <limits>

namespace vz::heatmap {

namespace {

float SensorCell(const std::vector<float>& readings, size_t row, size_t column) {
    const size_t index = row * kSensorColumns + column;
    // Readings past the 768th are not looked at, as the walk stays inside the sensor's rows and
    // columns.
    return index < readings.size() ? readings[index] : std::numeric_limits<float>::quiet_NaN();
}

bool QuarterTurned(Rotation rotation) {
    return rotation == Rotation::R90 || rotation == Rotation::R270;
}

}  // namespace

size_t DrawnRows(Rotation rotation) {
    return QuarterTurned(rotation) ? kSensorColumns : kSensorRows;
}

size_t DrawnColumns(Rotation rotation) {
    return QuarterTurned(rotation) ? kSensorRows : kSensorColumns;
}

Grid Arrange(const std::vector<float>& readings, Flip flip, Rotation rotation) {
    Grid grid;
    grid.rows = DrawnRows(rotation);
    grid.columns = DrawnColumns(rotation);
    grid.cells.resize(kSensorRows * kSensorColumns);
    const bool mirrorRows = flip == Flip::H || flip == Flip::HV;
    const bool upsideDown = flip == Flip::V || flip == Flip::HV;
    const size_t lastRow = kSensorRows - 1, lastColumn = kSensorColumns - 1;
    for (size_t r = 0; r < kSensorRows; ++r) {
        for (size_t c = 0; c < kSensorColumns; ++c) {
            // (fr, fc) is the cell of the flipped picture that the sensor's (r, c) lands on.
            const size_t fr = upsideDown ? lastRow - r : r;
            const size_t fc = mirrorRows ? lastColumn - c : c;
            size_t row = fr, column = fc;
            switch (rotation) {
                case Rotation::R0:
                    break;
                case Rotation::R90:
                    // Unflipped, the sensor's (0, 0) lands on row 0, column 23: the top right of a
                    // picture of 32 rows by 24 columns.
                    row = fc, column = lastRow - fr;
                    break;
                case Rotation::R180:
                    row = lastRow - fr, column = lastColumn - fc;
                    break;
                case Rotation::R270:
                    // Here the sensor's (0, 0) lands on row 31, column 0, the bottom left.
                    row = lastColumn - fc, column = fr;
                    break;
            }
            grid.cells[row * grid.columns + column] = SensorCell(readings, r, c);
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
    // The enum's values are the degrees themselves, so 270 + 90 = 360 wraps to R0.
    return static_cast<Rotation>((static_cast<int>(rotation) + 90) % 360);
}

}  // namespace vz::heatmap
