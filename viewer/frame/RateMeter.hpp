#pragma once

#include <chrono>
#include <deque>

namespace vz::heatmap {

// Events per second over the last two seconds (the live view's frames per second).
class RateMeter {
public:
    using Clock = std::chrono::steady_clock;

    void Add(Clock::time_point when);
    // 0 until two events are known.
    double PerSecond() const;
    // The rate as it stands at now: PerSecond while events keep their pace; falling once they
    // stop, to 0 when fewer than two are left within the last two seconds.
    double PerSecondAt(Clock::time_point now) const;

private:
    std::deque<Clock::time_point> times_;
};

}  // namespace vz::heatmap
