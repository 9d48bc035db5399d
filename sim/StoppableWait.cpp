#include "sim/StoppableWait.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include "util/SystemError.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kStopCheck(kStopCheckMs);
// A step fits in the nanoseconds of one timespec.
static_assert(kStopCheckMs < 1000);

}  // namespace

Wait WaitForMaster(int master, short events, int timeoutMs, const std::atomic<bool>& stop) {
    const auto deadline = Clock::now() + milliseconds(timeoutMs);
    pollfd watched{master, events, 0};
    while (!stop) {
        milliseconds step = kStopCheck;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now());
            if (left <= milliseconds::zero()) return Wait::TIMEOUT;
            step = std::min(step, left);
        }
        // A signal ends the poll early (EINTR): the loop then looks at stop at once.
        const int ready = poll(&watched, 1, static_cast<int>(step.count()));
        if (ready < 0 && errno != EINTR) {
            ThrowSystemError("poll on the pseudo-terminal master");
        }
        if (ready > 0) return Wait::READY;
    }
    return Wait::STOPPED;
}

bool SleepUntil(Clock::time_point deadline, const std::atomic<bool>& stop) {
    while (!stop) {
        const Clock::duration left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return true;
        const auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::min<Clock::duration>(left, kStopCheck));
        const timespec pause{0, static_cast<long>(step.count())};
        // Unlike sleep_until, which sleeps on after a signal, this returns early on one.
        ppoll(nullptr, 0, &pause, nullptr);
    }
    return false;
}

}  // namespace vz::heatmap
