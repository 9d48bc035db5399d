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

// The value a share of the way up the values (0: the lowest).
double Share(std::vector<float>& values, float share) {
    const auto at = values.begin() + static_cast<ptrdiff_t>(share * float(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

}  // namespace

void Background::Restart(size_t rows, size_t cols) {
    started_ = false;
    rows_ = rows, cols_ = cols;
    mean_.assign(rows * cols, 0.0);
    room_.assign(rows * cols, 0.0);
    recent_.assign(rows * cols, 0.0);
    previous_.assign(rows * cols, std::nanf(""));
    noise_ = 0;
}

void Background::Start(const std::vector<float>& cells) {
    const auto reach = static_cast<ptrdiff_t>(settings_.roomCells);
    std::vector<float> around;
    for (ptrdiff_t r = 0; r < ptrdiff_t(rows_); ++r) {
        for (ptrdiff_t c = 0; c < ptrdiff_t(cols_); ++c) {
            around.clear();
            for (ptrdiff_t rr = std::max<ptrdiff_t>(0, r - reach);
                 rr <= std::min<ptrdiff_t>(ptrdiff_t(rows_) - 1, r + reach); ++rr) {
                for (ptrdiff_t cc = std::max<ptrdiff_t>(0, c - reach);
                     cc <= std::min<ptrdiff_t>(ptrdiff_t(cols_) - 1, c + reach); ++cc) {
                    const float value = cells[size_t(rr) * cols_ + size_t(cc)];
                    if (!std::isnan(value)) around.push_back(value);
                }
            }
            const size_t i = size_t(r) * cols_ + size_t(c);
            mean_[i] = recent_[i] = room_[i] =
                around.empty() ? 0.0 : Share(around, settings_.roomShare);
        }
    }
    previous_ = cells;
    started_ = true;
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
        room_[i] += weight * (cells[i] - room_[i]);
        drift += change;
        ++free;
    }
    if (free > 0) drift /= static_cast<double>(free);
    const double threshold = Threshold();
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!frozen[i]) continue;
        room_[i] += drift;
        mean_[i] += drift;
        // What was taken in under someone now (a seat they come back to) cools there unseen;
        // beside them (a machine in the ring around a sitter) it stays as it was.
        const bool covered = !std::isnan(cells[i]) && cells[i] - mean_[i] >= threshold;
        if (covered && mean_[i] > room_[i]) mean_[i] += weight * (room_[i] - mean_[i]);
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
