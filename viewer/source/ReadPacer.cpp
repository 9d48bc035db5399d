#include "viewer/source/ReadPacer.hpp"

#include <algorithm>

namespace vz::heatmap {

namespace {

using Seconds = std::chrono::duration<double>;

// What one read can take: the library reads at most this much at a time.
constexpr size_t kReadBytes = 255;
// A pause gathers about this much at the rate seen, so that the read after it rarely fills
// (a full read would be followed by another at once, and then a wait for the next bytes).
constexpr double kGatherBytes = 200;
// While a reply's end cannot be foreseen (the first one), pauses stay short enough that its
// "@" is still drawn within a few milliseconds.
constexpr std::chrono::microseconds kBlindPause{2000};
// Below this a pause costs more than the reads it saves.
constexpr std::chrono::microseconds kShortestPause{100};
// How early the expected end is looked for: the jitter of a reply's first read and last byte.
constexpr std::chrono::microseconds kEndMargin{500};
// The longest pause before a reply's own pace is seen (after its first read), should the line
// have grown quicker than the last reply's: a little over the time 200 bytes take on the
// sensor's line (4.3 ms at 46,080 bytes a second), so that there nothing changes.
constexpr std::chrono::milliseconds kFirstPause{5};

}  // namespace

void ReadPacer::Begin(Clock::time_point now) {
    requestTime_ = now;
    lastReadFull_ = false;
    paused_ = false;
    firstCount_ = 0;
}

ReadPacer::Clock::duration ReadPacer::AfterRead(size_t count, size_t total, Clock::time_point now) {
    if (count > 0 && firstCount_ == 0) {
        firstCount_ = total;
        firstTime_ = now;
    }
    lastReadTime_ = now;
    const bool burst = count == kReadBytes || lastReadFull_;
    lastReadFull_ = count == kReadBytes;
    // Nothing came (the read has waited already), or a burst is being read or just ended:
    // read at once.
    const Clock::duration pause = count == 0 || burst ? Clock::duration::zero() : Pause(total, now);
    paused_ = pause >= kShortestPause;
    return paused_ ? pause : Clock::duration::zero();
}

ReadPacer::Clock::duration ReadPacer::Pause(size_t total, Clock::time_point now) const {
    const double elapsed = Seconds(now - firstTime_).count();
    const bool paceSeen = total > firstCount_ && elapsed > 0;
    const double rate =
        paceSeen ? static_cast<double>(total - firstCount_) / elapsed : lastBytesPerSecond_;
    // However slow the line, a pause lasts no longer than a silent line's read waits.
    Clock::duration gather = rate > 0
                                 ? std::chrono::duration_cast<Clock::duration>(std::min(
                                       Seconds(kGatherBytes / rate), Seconds(kWaitCheckInterval)))
                                 : Clock::duration(kBlindPause);
    if (lastBytesPerSecond_ <= 0) return std::min<Clock::duration>(gather, kBlindPause);
    // Until this reply's own pace is seen it may be quicker than the last one's.
    if (!paceSeen) gather = std::min<Clock::duration>(gather, kFirstPause);
    // The end foreseen from the time the last reply took, and from the bytes it held still to
    // come at the pace seen (a stall in the last reply moves the first but not the second).
    const Seconds bytesLeft = total < lastLength_
                                  ? Seconds(static_cast<double>(lastLength_ - total) / rate)
                                  : Seconds::zero();
    const Clock::time_point lookout =
        std::min(std::min(firstTime_ + lastSpan_, requestTime_ + lastSpanFromRequest_) - kEndMargin,
                 now + std::chrono::duration_cast<Clock::duration>(
                           std::min(bytesLeft, Seconds(kWaitCheckInterval))));
    // From then on the "@" may come at any moment: only the shortest pauses.
    return now < lookout ? std::min<Clock::duration>(gather, lookout - now) : kShortestPause;
}

void ReadPacer::End(size_t length, Clock::time_point now) {
    // After a pause the "@" came at some moment during it: taking the earliest keeps a late
    // read from making the next reply expected later still.
    const Clock::time_point arrived = paused_ ? lastReadTime_ : now;
    if (firstCount_ == 0 || length <= firstCount_ || arrived <= firstTime_) return;
    lastSpan_ = arrived - firstTime_;
    lastSpanFromRequest_ = arrived - requestTime_;
    lastBytesPerSecond_ = static_cast<double>(length - firstCount_) / Seconds(lastSpan_).count();
    lastLength_ = length;
}

}  // namespace vz::heatmap
