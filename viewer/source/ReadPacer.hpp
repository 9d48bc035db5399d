#pragma once

#include <chrono>
#include <cstddef>

namespace vz::heatmap {

// When a line delivers a reply a few bytes at a time, a read that waits for data wakes for
// every few bytes. ReadPacer says how long to pause before the next read, so that the bytes
// gather in the kernel and one read takes many of them. It expects each reply to take as long
// as the one before, counted both from the request and from the first bytes, and to hold as
// many bytes at the pace it is seen to come (whichever foresees the earliest end: a late first
// read, a device quicker to start than last time, or a stall in the last reply, then moves
// nothing later), and stops the long pauses a moment before that, so the "@" is read
// as it arrives; from then on it pauses only briefly, so that a late reply costs neither a
// read per byte nor much time. Bursts (reads that fill the buffer, and the short read that
// empties it after them) are read at once, as before.

// The longest the poll loop waits without asking its wait check (the live view's keys, the
// stop signals): as long as a read of a silent line waits, so that they are asked ten times a
// second, whatever the line or the wait. No pause is longer.
constexpr std::chrono::milliseconds kWaitCheckInterval{100};

class ReadPacer {
public:
    using Clock = std::chrono::steady_clock;

    // The request for a new reply has gone out at now.
    void Begin(Clock::time_point now);
    // A read brought count bytes without the "@", and the reply holds total; returns how long
    // to pause before the next read, zero to read at once.
    Clock::duration AfterRead(size_t count, size_t total, Clock::time_point now);
    // The reply is complete, length bytes up to its "@".
    void End(size_t length, Clock::time_point now);

private:
    Clock::duration Pause(size_t total, Clock::time_point now) const;

    // The previous reply's time to its "@" from its first bytes and from its request, its rate
    // (0 before the first) and its length.
    Clock::duration lastSpan_{}, lastSpanFromRequest_{};
    double lastBytesPerSecond_ = 0;
    size_t lastLength_ = 0;
    Clock::time_point requestTime_;
    bool lastReadFull_ = false;
    size_t firstCount_ = 0;  // what this reply's first read with data brought, and when
    Clock::time_point firstTime_;
    Clock::time_point lastReadTime_;  // when the latest read returned
    bool paused_ = false;             // whether a pause followed it
};

}  // namespace vz::heatmap
