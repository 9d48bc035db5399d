#pragma once

#include <cstddef>

namespace vz::heatmap {

// The sensor's grid: 32 columns by 24 rows, 768 readings a frame, row by row.
constexpr size_t kSensorColumns = 32;
constexpr size_t kSensorRows = 24;

}  // namespace vz::heatmap
