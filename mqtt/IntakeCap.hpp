#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vz::heatmap {

// The twice the sensor's pace that a subscriber takes at most by default (--max-fps).
constexpr double kDefaultMaxFps = 20;

// At most so many frames a second taken from a publisher, however fast they come; the rest
// are counted as dropped. Asked before a frame is read, so that a flood costs only the asking.
// Take is for one thread (the one the messages come on); Dropped may be read from any.
class IntakeCap {
public:
    using Clock = std::chrono::steady_clock;

    explicit IntakeCap(double perSecond);
    // True when the frame arriving now is taken; false when it is over the cap (and counted).
    bool Take(Clock::time_point now);
    // Counts a frame dropped for another reason (none to take it in time).
    void CountDropped() { ++dropped_; }
    uint64_t Dropped() const { return dropped_; }

private:
    Clock::duration interval_;
    Clock::time_point nextDue_;  // the earliest a frame is taken again
    std::atomic<uint64_t> dropped_{0};
};

}  // namespace vz::heatmap
