#include "viewer/frame/RateMeter.hpp"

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

}  // namespace vz::heatmap
