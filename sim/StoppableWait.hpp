#pragma once

#include <atomic>
#include <chrono>

namespace vz::heatmap {

// Waits that a stop request cuts short. The request is a flag that a signal handler or another
// thread sets; no wait goes longer than kStopCheckMs without looking at it, so a request is
// seen in time even when it came just before the wait began.
constexpr int kStopCheckMs = 50;

enum class Wait { READY, TIMEOUT, STOPPED };

// Waits until the sensor's master is ready for events, timeoutMs have passed (never, for -1),
// or stop is set. Throws std::system_error when poll fails.
Wait WaitForMaster(int master, short events, int timeoutMs, const std::atomic<bool>& stop);

// Sleeps until deadline; false when stop was set first.
bool SleepUntil(std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stop);

}  // namespace vz::heatmap
