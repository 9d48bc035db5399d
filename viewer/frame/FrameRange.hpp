#pragma once

#include <chrono>
#include <optional>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/frame/Palette.hpp"

namespace vz::heatmap {

// The temperatures that the colours span for each frame: a fixed range, or (automatic) one
// that follows each frame's minimum and maximum, smoothed over about two seconds so that the
// scale does not jump with every frame.
class FrameRange {
public:
    using Clock = std::chrono::steady_clock;

    FrameRange(const Range& fixed, bool automatic) : range_(fixed), automatic_(automatic) {}

    // The range for a frame with these figures, drawn at now.
    Range For(const FrameStats& stats, Clock::time_point now);
    // The range last given (the fixed one before any frame).
    const Range& current() const { return range_; }

private:
    Range range_;
    bool automatic_;
    std::optional<Clock::time_point> last_;  // when the automatic range last moved
};

// A range at least kNarrowestAutoRange wide around the figures' minimum and maximum.
Range RangeAround(float min, float max);
constexpr float kNarrowestAutoRange = 1.0f;

}  // namespace vz::heatmap
