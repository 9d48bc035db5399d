/*
 * Finds warm areas in a grid of readings and marks the cells around them. FindWarmRegions sorts
 * the warm cells from the warmest down and feeds them one at a time to Flooding, a union-find
 * whose roots stand for regions. Collect then turns each root into a WarmRegion and drops the
 * small ones. The falling order is what makes a region's first cell its peak and each later cell
 * the lowest level reached so far. The grid is stored row by row, so excess must hold rows * cols
 * values; neighbours are indexed without a check.
 */
#include "detect/WarmRegions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace vz::heatmap {

namespace {

// The four neighbours of a cell that lie inside the grid; the count is how many of them.
struct Neighbours {
    std::array<size_t, 4> cells{};
    size_t count = 0;
};

Neighbours NeighboursOf(size_t cell, size_t rows, size_t cols) {
    Neighbours n;
    const size_t row = cell / cols, col = cell % cols;
    // Comparing row + 1 with rows, instead of row with rows - 1, keeps the unsigned arithmetic
    // from wrapping. In a 3 x 3 grid cell 0 gets two neighbours, 3 and 1, and cell 4 gets four.
    if (row > 0) n.cells[n.count++] = cell - cols;
    if (row + 1 < rows) n.cells[n.count++] = cell + cols;
    if (col > 0) n.cells[n.count++] = cell - 1;
    if (col + 1 < cols) n.cells[n.count++] = cell + 1;
    return n;
}

// Regions grown from the warmest cell down, as water fills a landscape turned upside down:
// where a cell joins two regions that both stand high enough above it, they stay apart.
class Flooding {
public:
    // Keeps references to excess and rules, so both must outlive the object. Each cell starts as
    // its own root with size 0.
    Flooding(const std::vector<float>& excess, const RegionRules& rules)
        : excess_(excess),
          rules_(rules),
          parent_(excess.size()),
          peak_(excess.size(), 0),
          size_(excess.size(), 0) {
        std::iota(parent_.begin(), parent_.end(), size_t{0});
    }

    // Expects cells in falling order of excess, with added true for just the cells given before. A
    // cell not yet added is still its own root and would otherwise pass for a region of its own.
    void Add(size_t cell, const Neighbours& neighbours, const std::vector<bool>& added) {
        // The cell joins the highest region it touches, or begins one.
        size_t main = cell;
        peak_[cell] = excess_[cell];
        std::array<size_t, 4> roots{};
        size_t count = 0;
        for (size_t i = 0; i < neighbours.count; ++i) {
            if (!added[neighbours.cells[i]]) continue;
            const size_t root = Root(neighbours.cells[i]);
            // Two neighbours may already belong to one region, which must be weighed only once.
            if (std::find(roots.begin(), roots.begin() + count, root) == roots.begin() + count)
                roots[count++] = root;
        }
        for (size_t i = 0; i < count; ++i) {
            if (main == cell || peak_[roots[i]] > peak_[main]) main = roots[i];
        }
        // Regions that both stand out stay apart, and the cell between them goes to the higher
        // one. Levels only fall and sizes only grow, so a region that stands out once does so at
        // later cells too.
        for (size_t i = 0; i < count; ++i) {
            if (roots[i] != main && !Separate(main, roots[i], excess_[cell])) Join(main, roots[i]);
        }
        parent_[cell] = main;
        ++size_[main];
    }

    // Halves the path as it climbs, pointing visited cells at their grandparents, so even a lookup
    // changes parent_.
    size_t Root(size_t cell) {
        while (parent_[cell] != cell)
            cell = parent_[cell] = parent_[parent_[cell]];
        return cell;
    }

private:
    // With splitDip 1 and splitCells 3, peaks of 5 and 4 that meet at a cell of 3.5 merge, since 4
    // - 3.5 is under 1. Meeting at 2.5 they stay apart if each already has 3 cells, the meeting
    // cell not counted.
    bool Stands(size_t root, float level) const {
        return peak_[root] - level >= rules_.splitDip && size_[root] >= rules_.splitCells;
    }
    bool Separate(size_t a, size_t b, float level) const {
        return Stands(a, level) && Stands(b, level);
    }
    // The peak of into needs no update, because Add passes the region with the highest peak.
    void Join(size_t into, size_t from) {
        parent_[from] = into;
        size_[into] += size_[from];
    }

    const std::vector<float>& excess_;
    const RegionRules& rules_;
    std::vector<size_t> parent_;
    std::vector<float> peak_;
    std::vector<size_t> size_;
};

bool IsWarm(float excess, float threshold) {
    return !std::isnan(excess) && excess >= threshold;
}

// A corner sets two bits: cell 0 of a larger grid gives TOP_EDGE | LEFT_EDGE, 1 | 4 = 5.
unsigned EdgesOf(size_t cell, size_t rows, size_t cols) {
    const size_t row = cell / cols, col = cell % cols;
    return (row == 0 ? TOP_EDGE : 0u) | (row + 1 == rows ? BOTTOM_EDGE : 0u) |
           (col == 0 ? LEFT_EDGE : 0u) | (col + 1 == cols ? RIGHT_EDGE : 0u);
}

// The regions of the flooding with their centres, the smaller ones left out.
std::vector<WarmRegion> Collect(Flooding& flooding, const std::vector<size_t>& warm,
                                const std::vector<float>& excess, size_t rows, size_t cols,
                                size_t minCells) {
    std::vector<WarmRegion> regions;
    // SIZE_MAX marks a root that has no region yet. As warm runs from the warmest cell down, the
    // regions come out in falling order of their peaks.
    std::vector<size_t> regionOfRoot(excess.size(), SIZE_MAX);
    std::vector<double> weights;
    for (size_t cell : warm) {
        const size_t root = flooding.Root(cell);
        if (regionOfRoot[root] == SIZE_MAX) {
            regionOfRoot[root] = regions.size();
            regions.emplace_back();
            weights.push_back(0);
        }
        WarmRegion& region = regions[regionOfRoot[root]];
        const double weight = excess[cell];
        region.cells.push_back(cell);
        // Row and col hold weighted sums until the loop below divides them. Cells in columns 2 and
        // 3 with excess 3 and 1 give (6 + 3) / 4 = 2.25, and a mean of 4 / 2 = 2.
        region.row += static_cast<float>(weight * static_cast<double>(cell / cols));
        region.col += static_cast<float>(weight * static_cast<double>(cell % cols));
        region.edges |= EdgesOf(cell, rows, cols);
        region.peak = std::max(region.peak, excess[cell]);
        weights[regionOfRoot[root]] += weight;
    }
    for (size_t i = 0; i < regions.size(); ++i) {
        regions[i].row = static_cast<float>(regions[i].row / weights[i]);
        regions[i].col = static_cast<float>(regions[i].col / weights[i]);
        regions[i].mean = static_cast<float>(weights[i] / double(regions[i].cells.size()));
        regions[i].atEdge = regions[i].edges != 0;
    }
    // Size is judged after splitting, so a part that is too small is dropped, not given back to
    // its neighbour.
    regions.erase(
        std::remove_if(regions.begin(), regions.end(),
                       [minCells](const WarmRegion& r) { return r.cells.size() < minCells; }),
        regions.end());
    return regions;
}

}  // namespace

std::vector<WarmRegion> FindWarmRegions(const std::vector<float>& excess, size_t rows, size_t cols,
                                        const RegionRules& rules) {
    std::vector<size_t> warm;
    for (size_t cell = 0; cell < excess.size(); ++cell) {
        if (IsWarm(excess[cell], rules.threshold)) warm.push_back(cell);
    }
    // NaN was filtered out above; with it in the list the comparison would be no valid ordering
    // for std::sort.
    std::sort(warm.begin(), warm.end(),
              [&excess](size_t a, size_t b) { return excess[a] > excess[b]; });
    Flooding flooding(excess, rules);
    std::vector<bool> added(excess.size(), false);
    for (size_t cell : warm) {
        flooding.Add(cell, NeighboursOf(cell, rows, cols), added);
        added[cell] = true;
    }
    return Collect(flooding, warm, excess, rows, cols, rules.minCells);
}

std::vector<bool> WarmCellsAndRing(const std::vector<float>& excess, size_t rows, size_t cols,
                                   float threshold) {
    // The ring takes in cold cells and cells without a reading. One warm cell in the middle of a 3
    // x 3 grid marks five cells; the corners stay false.
    std::vector<bool> frozen(excess.size(), false);
    for (size_t cell = 0; cell < excess.size(); ++cell) {
        if (!IsWarm(excess[cell], threshold)) continue;
        frozen[cell] = true;
        const Neighbours n = NeighboursOf(cell, rows, cols);
        for (size_t i = 0; i < n.count; ++i)
            frozen[n.cells[i]] = true;
    }
    return frozen;
}

}  // namespace vz::heatmap
