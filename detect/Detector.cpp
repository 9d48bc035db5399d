#include "detect/Detector.hpp"

#include <algorithm>
#include <cmath>

#include "detect/WarmRegions.hpp"

namespace vz::heatmap {

namespace {

double Seconds(std::chrono::system_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Hundredths of a cell are finer than any sensor places a person.
float Hundredths(float place) {
    return std::round(place * 100.0f) / 100.0f;
}

// std::max keeps its first argument when the second is NaN, so cells without a reading are passed
// over.
float PeakOf(const Grid& grid, const WarmRegion& region) {
    float peak = -INFINITY;
    for (size_t cell : region.cells)
        peak = std::max(peak, grid.cells[cell]);
    return peak;
}

}  // namespace

// Both parts refer to the member settings_, not to the argument, so settings_ has to be declared
// before them.
Detector::Detector(const DetectSettings& settings)
    : settings_(settings), background_(settings_), tracks_(settings_) {}

void Detector::Restart() {
    first_.reset();
    now_ = 0;
    tracks_.Restart(rows_, cols_);
    background_.Restart(rows_, cols_);
    lastPerson_ = -1e300;
}

Detection Detector::Next(const Grid& grid, std::chrono::system_clock::time_point time) {
    if (grid.rows != rows_ || grid.columns != cols_ || grid.cells.size() != rows_ * cols_) {
        rows_ = grid.rows;
        cols_ = grid.columns;
        Restart();
    }
    // A grid whose readings do not fill it tells nothing.
    if (grid.cells.size() != rows_ * cols_) return Tell(grid, now_);
    if (!first_) first_ = time;
    // A clock that steps back counts as no time passed; a long gap as longestStepSeconds.
    const double now = std::max(Seconds(time - *first_), now_);
    const double step = std::min(now - now_, settings_.longestStepSeconds);
    now_ = now;
    // Whoever is there in the first frame is found in it, under the room it gives.
    if (!background_.Started()) background_.Start(grid.cells);
    return Detect(grid, now, step);
}

Detection Detector::Detect(const Grid& grid, double now, double step) {
    background_.Excess(grid.cells, excess_);
    const RegionRules rules{background_.Threshold(), settings_.minCells, settings_.splitDip,
                            settings_.splitCells};
    const std::vector<size_t> absorbed =
        tracks_.Update(FindWarmRegions(excess_, rows_, cols_, rules), now, step);
    background_.Follow(grid.cells, WarmCellsAndRing(excess_, rows_, cols_, rules.threshold), step);
    background_.Absorb(absorbed);
    return Tell(grid, now);
}

Detection Detector::Tell(const Grid& grid, double now) {
    Detection detection;
    for (const Track* track : tracks_.People()) {
        detection.persons.push_back(Person{Hundredths(track->region.row),
                                           Hundredths(track->region.col),
                                           PeakOf(grid, track->region)});
    }
    detection.people = detection.persons.size();
    if (detection.people > 0) lastPerson_ = now;
    detection.occupied = now - lastPerson_ <= settings_.occupiedHoldSeconds;
    if (settings_.door != DoorEdge::NONE) detection.door = tracks_.Door();
    return detection;
}

}  // namespace vz::heatmap
