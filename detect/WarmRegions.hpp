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
    float mean = 0;  // ...and their mean
    bool atEdge = false;
    unsigned edges = 0;  // which edges it touches: bits of EdgeBit
};

// The edges of the view, as bits.
enum EdgeBit : unsigned { TOP_EDGE = 1, BOTTOM_EDGE = 2, LEFT_EDGE = 4, RIGHT_EDGE = 8 };

struct RegionRules {
    float threshold = 0;    // the least excess of a warm cell
    size_t minCells = 0;    // a smaller region is no person
    float splitDip = 0;     // two peaks this far above the lowest point between them are two...
    size_t splitCells = 0;  // ...each with this many cells above it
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
