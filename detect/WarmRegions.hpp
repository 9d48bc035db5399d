#pragma once

#include <cstddef>
#include <vector>

namespace vz::heatmap {

// One warm area that may be a person: its cells, the warmth-weighted mean of their row and
// column, and whether it touches the edge of the view (where people come in).
struct WarmRegion {
    std::vector<size_t> cells;
    float row = 0;
    float col = 0;
    float peak = 0;  // the largest excess warmth of its cells
    bool atEdge = false;
};

struct RegionRules {
    float threshold = 0;  // the least excess of a warm cell
    size_t minCells = 0;  // a smaller region is no person
    float splitDip = 0;   // two peaks this far above the lowest point between them are two
};

// The warm cells of a rows x cols grid of excess warmth (NaN: no reading), joined by their four
// neighbours (across a corner people who pass diagonally would merge), and each joined area
// split where it holds two peaks with a dip between them. Regions smaller than minCells are
// left out.
std::vector<WarmRegion> FindWarmRegions(const std::vector<float>& excess, size_t rows, size_t cols,
                                        const RegionRules& rules);

// Each warm cell and its four neighbours: where the background must not learn the people.
std::vector<bool> WarmCellsAndRing(const std::vector<float>& excess, size_t rows, size_t cols,
                                   float threshold);

}  // namespace vz::heatmap
