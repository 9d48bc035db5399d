#include "mqtt/IntakeCap.hpp"

#include <algorithm>

namespace vz::heatmap {

IntakeCap::IntakeCap(double perSecond)
    : interval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / perSecond))) {}

bool IntakeCap::Take(Clock::time_point now) {
    // Half an interval either way is on time, so that a publisher at the cap's own pace loses
    // none to jitter; the next is due an interval after this one was, so the pace holds, and
    // a pause earns one frame more at most.
    const Clock::duration slack = interval_ / 2;
    if (now < nextDue_ - slack) {
        ++dropped_;
        return false;
    }
    nextDue_ = std::max(nextDue_, now - slack) + interval_;
    return true;
}

}  // namespace vz::heatmap
