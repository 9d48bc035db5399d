#include "detect/Background.hpp"

#include <algorithm>
#include <cmath>

namespace vz::heatmap {

namespace {

// The median of |a - b| of two readings with independent normal noise is 0.6745 * sqrt(2)
// standard deviations.
constexpr double kMedianChangePerSigma = 0.6745 * 1.41421356;

// The weight of a new value in a running mean of time constant tau after step seconds.
double Weight(double step, double tau) {
    return tau <= 0 ? 1.0 : 1.0 - std::exp(-step / tau);
}

}  // namespace

void Background::Restart(size_t cells) {
    seeded_ = false;
    seedFrames_ = 0;
    mean_.assign(cells, 0.0);
    recent_.assign(cells, 0.0);
    previous_.assign(cells, std::nanf(""));
    noise_ = 0;
}

bool Background::Seed(const std::vector<float>& cells, double elapsed) {
    ++seedFrames_;
    const double weight = 1.0 / static_cast<double>(seedFrames_);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (std::isnan(cells[i])) continue;
        // A cell without a reading until now starts at its first one.
        if (std::isnan(previous_[i])) mean_[i] = cells[i];
        mean_[i] += weight * (cells[i] - mean_[i]);
        recent_[i] = mean_[i];
    }
    FollowNoise(cells, elapsed / static_cast<double>(seedFrames_));
    seeded_ = elapsed >= settings_.seedSeconds && seedFrames_ >= 2;
    return seeded_;
}

void Background::Excess(const std::vector<float>& cells, std::vector<float>& excess) const {
    excess.resize(cells.size());
    for (size_t i = 0; i < cells.size(); ++i)
        excess[i] = static_cast<float>(cells[i] - mean_[i]);
}

float Background::Threshold() const {
    return std::max(settings_.margin, static_cast<float>(settings_.noiseSigmas * noise_));
}

void Background::Follow(const std::vector<float>& cells, const std::vector<bool>& frozen,
                        double step) {
    const double weight = Weight(step, settings_.backgroundSeconds);
    const double recentWeight = Weight(step, settings_.recentSeconds);
    double drift = 0;
    size_t free = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (std::isnan(cells[i])) continue;
        recent_[i] += recentWeight * (cells[i] - recent_[i]);
        if (frozen[i]) continue;
        const double change = weight * (cells[i] - mean_[i]);
        mean_[i] += change;
        drift += change;
        ++free;
    }
    if (free > 0) drift /= static_cast<double>(free);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (frozen[i]) mean_[i] += drift;
    }
    FollowNoise(cells, step);
}

void Background::Absorb(const std::vector<size_t>& cells) {
    for (size_t i : cells)
        mean_[i] = recent_[i];
}

// The noise from the median change between frames, which people moving in a few cells do not
// move; slow changes of the room are far below it.
void Background::FollowNoise(const std::vector<float>& cells, double step) {
    changes_.clear();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!std::isnan(cells[i]) && !std::isnan(previous_[i]))
            changes_.push_back(std::abs(cells[i] - previous_[i]));
    }
    previous_ = cells;
    if (changes_.empty()) return;
    auto middle = changes_.begin() + static_cast<std::ptrdiff_t>(changes_.size() / 2);
    std::nth_element(changes_.begin(), middle, changes_.end());
    const double sigma = *middle / kMedianChangePerSigma;
    noise_ = noise_ == 0 ? sigma : noise_ + Weight(step, settings_.noiseSeconds) * (sigma - noise_);
}

}  // namespace vz::heatmap
