#include "GridStats.hpp"

#include <cmath>

GridStats StatsOf(const Grid& grid) {
    GridStats stats;
    double sum = 0;  // in double, so that 768 additions lose nothing a float would show
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const float reading = grid.cells[i];
        if (std::isnan(reading)) continue;
        if (stats.count == 0 || reading < stats.min) stats.min = reading;
        if (stats.count == 0 || reading > stats.max) {
            stats.max = reading;
            stats.maxCell = i;
        }
        sum += reading;
        ++stats.count;
    }
    if (stats.count > 0) stats.mean = static_cast<float>(sum / static_cast<double>(stats.count));
    return stats;
}
