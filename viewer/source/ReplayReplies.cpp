#include "viewer/source/ReplayReplies.hpp"

#include <utility>

namespace vz::heatmap {

ReplayReplies::ReplayReplies(const std::string& path, double speed, WaitCheck keepWaiting)
    : reader_(path), speed_(speed), keepWaiting_(std::move(keepWaiting)) {}

bool ReplayReplies::Next(std::string& reply) {
    if (!reader_.Next(record_)) return false;
    if (!WaitForItsTime()) return false;
    reply.swap(record_.bytes);  // the old reply's buffer takes the next record
    return true;
}

namespace {

using Seconds = std::chrono::duration<double>;

// From earlier to later in seconds, reckoned in floating point: the nanoseconds between two
// recorded times centuries apart do not fit the clock's count.
Seconds Between(WallTime earlier, WallTime later) {
    return Seconds(later.time_since_epoch()) - Seconds(earlier.time_since_epoch());
}

}  // namespace

bool ReplayReplies::WaitForItsTime() {
    using Clock = std::chrono::steady_clock;
    if (speed_ == 0) return true;
    const Clock::time_point now = Clock::now();
    // The first record, and one recorded before its base (the clock was set back between two
    // records), play at once and become the new base.
    if (!started_ || record_.time < baseRecorded_) {
        started_ = true;
        PlayFrom(now);
        return true;
    }
    // A gap too long to wait for: the record comes the longest wait after the one before.
    if (Between(previousRecorded_, record_.time) / speed_ > kLongestReplayWait) {
        PlayFrom(previousDue_ + kLongestReplayWait);
        return WaitUntil(baseReplayed_, keepWaiting_);
    }
    // Measured from a base record, so that the waits do not add up their errors.
    const Clock::time_point due =
        baseReplayed_ +
        std::chrono::duration_cast<Clock::duration>(Between(baseRecorded_, record_.time) / speed_);
    // One that is late (the run was paused) plays at once and becomes the new base.
    if (now > due + kLateness) {
        PlayFrom(now);
        return true;
    }
    previousRecorded_ = record_.time;
    previousDue_ = due;
    return WaitUntil(due, keepWaiting_);
}

// The record now taken is due at replayed, and the next ones are timed from it.
void ReplayReplies::PlayFrom(std::chrono::steady_clock::time_point replayed) {
    baseRecorded_ = previousRecorded_ = record_.time;
    baseReplayed_ = previousDue_ = replayed;
}

}  // namespace vz::heatmap
