#include "viewer/frame/FrameRange.hpp"

#include <algorithm>
#include <cmath>

namespace vz::heatmap {

namespace {

// An exponential follower with this time constant has made 95 % of a step after 2 s.
constexpr double kTimeConstantSeconds = 2.0 / 3.0;

float Towards(float from, float to, double weight) {
    return static_cast<float>(from + (to - from) * weight);
}

}  // namespace

Range RangeAround(float min, float max) {
    if (max - min >= kNarrowestAutoRange) return Range{min, max};
    const float middle = min / 2 + max / 2;
    return Range{middle - kNarrowestAutoRange / 2, middle + kNarrowestAutoRange / 2};
}

Range FrameRange::For(const FrameStats& stats, Clock::time_point now) {
    // A frame without a finite minimum and maximum leaves the scale where it is.
    if (!automatic_ || stats.count == 0 || !std::isfinite(stats.min) || !std::isfinite(stats.max)) {
        return range_;
    }
    const Range target = RangeAround(stats.min, stats.max);
    if (!last_) {
        range_ = target;  // the first frame sets the scale at once
    } else {
        const std::chrono::duration<double> elapsed = now - *last_;
        const double weight = 1 - std::exp(-std::max(0.0, elapsed.count()) / kTimeConstantSeconds);
        range_ = RangeAround(Towards(range_.min, target.min, weight),
                             Towards(range_.max, target.max, weight));
    }
    last_ = now;
    return range_;
}

}  // namespace vz::heatmap
