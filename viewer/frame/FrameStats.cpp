/*
 * Boils a laid-out grid down to its minimum, maximum, mean and hottest cell in a single pass.
 */
#include "viewer/frame/FrameStats.hpp"

#include <cmath>

namespace vz::heatmap {

FrameStats StatsOf(const Grid& grid) {
    FrameStats stats;
    double sum = 0;
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const float reading = grid.cells[i];
        if (std::isnan(reading)) continue;
        // The count test makes the first reading replace the zeros; without it a frame wholly
        // above 0 would keep 0 as its minimum.
        if (stats.count == 0 || reading < stats.min) stats.min = reading;
        if (stats.count == 0 || reading > stats.max) {
            stats.max = reading;
            stats.hottestRow = i / grid.columns;
            stats.hottestColumn = i % grid.columns;
        }
        sum += reading;
        ++stats.count;
    }
    if (stats.count > 0) stats.mean = sum / static_cast<double>(stats.count);
    return stats;
}

}  // namespace vz::heatmap
