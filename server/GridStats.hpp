#pragma once

#include <cstddef>

#include "Grid.hpp"

// The smallest, largest and mean reading over the cells that have one (not NaN).
struct GridStats {
    size_t count = 0;  // cells with a reading; the rest is meaningless when 0
    float min = 0;
    float max = 0;
    float mean = 0;
};

GridStats StatsOf(const Grid& grid);
