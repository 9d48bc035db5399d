#include "viewer/frame/RateMeter.hpp"

#include <algorithm>

namespace vz::heatmap {

namespace {

// Long enough to steady the figure at a few frames a second, short enough to follow a change.
constexpr std::chrono::seconds kWindow{2};

}  // namespace

void RateMeter::Add(Clock::time_point when) {
    times_.push_back(when);
    while (times_.size() > 2 && when - times_.front() > kWindow) {
        times_.pop_front();
    }
}

double RateMeter::PerSecond() const {
    if (times_.size() < 2) return 0;
    const std::chrono::duration<double> span = times_.back() - times_.front();
    if (span.count() <= 0) return 0;
    return static_cast<double>(times_.size() - 1) / span.count();
}

double RateMeter::PerSecondAt(Clock::time_point now) const {
    const double steady = PerSecond();
    if (steady <= 0) return 0;
    const std::chrono::duration<double> quiet = now - times_.back();
    if (quiet.count() * steady <= 2) return steady;  // two intervals late is not yet a stop
    const auto first = std::find_if(times_.begin(), times_.end(),
                                    [now](Clock::time_point when) { return now - when < kWindow; });
    const auto kept = std::distance(first, times_.end());
    if (kept < 2) return 0;
    const std::chrono::duration<double> span = now - *first;
    return static_cast<double>(kept - 1) / span.count();
}

}  // namespace vz::heatmap
