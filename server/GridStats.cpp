#include "GridStats.hpp"

#include <cmath>

GridStats StatsOf(const Grid& grid) {
    GridStats stats;
    double sum = 0;  // in double, so that 768 additions lose nothing a float would show
    for (const float reading : grid.cells) {
        if (std::isnan(reading)) continue;
        if (stats.count == 0 || reading < stats.min) stats.min = reading;
        if (stats.count == 0 || reading > stats.max) stats.max = reading;
        sum += reading;
        ++stats.count;
    }
    if (stats.count > 0) stats.mean = static_cast<float>(sum / static_cast<double>(stats.count));
    return stats;
}
