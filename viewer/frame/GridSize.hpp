#pragma once

#include <cstddef>

namespace vz::heatmap {

// The sensor's grid: 32 columns by 24 rows, 768 readings a frame, row by row.
constexpr size_t kSensorColumns = 32;
constexpr size_t kSensorRows = 24;

// The rows and columns readings come in, row by row: the sensor's, or, from a publisher that
// turned its picture a quarter, the other way round.
struct GridShape {
    size_t rows = kSensorRows;
    size_t columns = kSensorColumns;

    bool operator==(const GridShape& other) const {
        return rows == other.rows && columns == other.columns;
    }
    bool operator!=(const GridShape& other) const { return !(*this == other); }
};

}  // namespace vz::heatmap
