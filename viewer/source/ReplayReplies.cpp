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

bool ReplayReplies::WaitForItsTime() {
    using Clock = std::chrono::steady_clock;
    if (speed_ == 0) return true;
    // Measured from a base record, so that the waits do not add up their errors.
    const std::chrono::duration<double> recorded = record_.time - baseRecorded_;
    const Clock::time_point due =
        baseReplayed_ + std::chrono::duration_cast<Clock::duration>(recorded / speed_);
    const Clock::time_point now = Clock::now();
    // The first record, and one that is late (the run was paused, or the clock was set back
    // between two records), play at once and become the new base.
    if (!started_ || now > due + kLateness || record_.time < baseRecorded_) {
        started_ = true;
        baseRecorded_ = record_.time;
        baseReplayed_ = now;
        return true;
    }
    return WaitUntil(due, keepWaiting_);
}

}  // namespace vz::heatmap
