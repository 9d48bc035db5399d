#pragma once

#include <cstddef>
#include <vector>

#include "detect/DetectSettings.hpp"

namespace vz::heatmap {

// The room without people, cell by cell: a slow mean of each cell, what it read lately, and
// the sensor's noise, one figure for the whole grid.
class Background {
public:
    explicit Background(const DetectSettings& settings) : settings_(settings) {}

    // Forgets everything; the next frame starts a grid of rows x cols cells.
    void Restart(size_t rows, size_t cols);
    // Takes the first frame's room, whoever is in it: each cell's background is the low share
    // (roomShare) of the readings around it, under the people and warm things there.
    void Start(const std::vector<float>& cells);
    bool Started() const { return started_; }

    // How far each cell stands above its background; NaN where there is no reading.
    void Excess(const std::vector<float>& cells, std::vector<float>& excess) const;
    // The least excess of a warm cell: the margin, or more where the noise asks for it.
    float Threshold() const;

    // Follows the room over step seconds where frozen is false; frozen cells (a person and
    // the ring around them) follow only the drift of the rest of the room.
    void Follow(const std::vector<float>& cells, const std::vector<bool>& frozen, double step);
    // Takes what these cells read lately as their background: a warm object absorbed.
    void Absorb(const std::vector<size_t>& cells);

private:
    void FollowNoise(const std::vector<float>& cells, double step);

    const DetectSettings& settings_;
    bool started_ = false;
    size_t rows_ = 0, cols_ = 0;
    std::vector<double> mean_;
    std::vector<double> room_;  // the mean as it would be without what was absorbed
    std::vector<double> recent_;
    std::vector<float> previous_;  // the last frame, for the noise from frame to frame
    std::vector<float> changes_;   // reused
    double noise_ = 0;             // standard deviation of one reading
};

}  // namespace vz::heatmap
