#pragma once

#include <cstddef>

#include "viewer/frame/Grid.hpp"

namespace vz::heatmap {

// The figures of one frame as drawn. NaN cells (no reading) are left out.
struct FrameStats {
    size_t count = 0;  // cells with a reading; the rest are 0 when there is none
    float min = 0, max = 0;
    double mean = 0;
    size_t hottestRow = 0, hottestColumn = 0;  // the first maximum, row by row
};

FrameStats StatsOf(const Grid& grid);

}  // namespace vz::heatmap
