#pragma once

#include <cstddef>
#include <vector>

#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

// How the picture is turned before drawing: the flip first (h mirrors each row left to right,
// v turns the rows upside down), then the rotation clockwise.
enum class Flip { NONE, H, V, HV };
enum class Rotation { R0 = 0, R90 = 90, R180 = 180, R270 = 270 };

// The readings laid out as drawn: rows x columns, row-major. A cell with no reading (a reply
// shorter than the grid) is NaN, in its place before the turn.
struct Grid {
    size_t rows = kSensor.grid.rows;
    size_t columns = kSensor.grid.columns;
    std::vector<float> cells;

    float at(size_t row, size_t column) const { return cells[row * columns + column]; }
};

// The rows and the columns of the picture as drawn: the sensor's (or shape's), or (at 90 and
// 270) the other way round.
size_t DrawnRows(Rotation rotation, const GridShape& shape = kSensor.grid);
size_t DrawnColumns(Rotation rotation, const GridShape& shape = kSensor.grid);

// The first readings as the sensor's grid (or as shape gives them), flipped, then rotated.
Grid Arrange(const std::vector<float>& readings, Flip flip, Rotation rotation,
             const GridShape& shape = kSensor.grid);

// The next state of the mirror key: none, h, v, hv, and round again.
Flip NextFlip(Flip flip);
// A quarter turn more, clockwise.
Rotation NextRotation(Rotation rotation);

}  // namespace vz::heatmap
