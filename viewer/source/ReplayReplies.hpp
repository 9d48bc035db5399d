#pragma once

#include <chrono>
#include <string>

#include "viewer/keep/RecordingReader.hpp"
#include "viewer/loop/ReplySource.hpp"
#include "viewer/source/AwaitReply.hpp"

namespace vz::heatmap {

// The speeds a replay takes besides 0 (as fast as it can).
constexpr double kSlowestReplay = 0.001;
constexpr double kFastestReplay = 1e6;

// The longest a replay waits for one record: a recording paused for months, or slowed down
// to a crawl, is not waited for in full.
constexpr std::chrono::hours kLongestReplayWait{24};

// The replies of a recording, in order, each at its recorded time after the first: the pace
// of the recording divided by speed (2 is twice as fast), or all at once for speed 0. After a
// pause the pace goes on from where it was, without a rush to catch up. keepWaiting (optional)
// is asked while a record waits for its time; false ends the replies. A record more than
// kLongestReplayWait behind the one before it (at the speed asked) comes kLongestReplayWait
// after it, and the pace goes on from there.
class ReplayReplies : public ReplySource {
public:
    // Throws as RecordingReader does for a file that is not a recording.
    ReplayReplies(const std::string& path, double speed, WaitCheck keepWaiting = {});
    bool Next(std::string& reply) override;
    WallTime CompletedAt() const override { return record_.time; }

private:
    bool WaitForItsTime();
    void PlayFrom(std::chrono::steady_clock::time_point replayed);

    RecordingReader reader_;
    double speed_;
    WaitCheck keepWaiting_;
    Record record_;
    bool started_ = false;
    WallTime baseRecorded_;
    std::chrono::steady_clock::time_point baseReplayed_;
    WallTime previousRecorded_;
    std::chrono::steady_clock::time_point previousDue_;
    // Later than this behind its time, a record is not caught up with but replayed from.
    static constexpr std::chrono::milliseconds kLateness{250};
};

}  // namespace vz::heatmap
