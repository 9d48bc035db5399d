#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "FrameDrawer.hpp"
#include "Grid.hpp"
#include "ReadPacer.hpp"
#include "ReplySource.hpp"
#include "Tavrel/SerialPort.hpp"

// A reply that has grown this large without its end marker comes from a device gone wrong;
// waiting longer would only use up memory.
constexpr size_t kMaxReplyBytes = 1048576;

// Asked before each read of a reply's wait; false gives the wait up (the live view's keys).
using WaitCheck = std::function<bool()>;

// Sleeps until due; with keepWaiting, asks it first and then every kWaitCheckInterval. False
// when keepWaiting gave up.
bool WaitUntil(std::chrono::steady_clock::time_point due, const WaitCheck& keepWaiting);

// Reads until the accumulator holds an "@" (appending behind what it holds). A read that
// brings nothing just leads to the next one; one that brings a trickle is followed by the pause
// pacer gives, so that the next read takes more. Throws ReplyError at kMaxReplyBytes. False when
// keepWaiting (optional) gave up before the "@" came.
bool AwaitReply(vz::Tavrel::SerialPort& port, std::string& accumulator, ReadPacer& pacer,
                const WaitCheck& keepWaiting = {});
// The same with a pacer of its own, which knows nothing of earlier replies.
void AwaitReply(vz::Tavrel::SerialPort& port, std::string& accumulator);

// Turns one complete reply into a frame on out: cuts its last two characters, splits it at
// "|", converts every piece, then draws. A bad piece throws before anything is drawn.
void DrawReply(const std::string& reply, std::ostream& out);

// Sees each complete reply, exactly as it was received, before it is drawn.
using ReplyObserver = std::function<void(const std::string& reply)>;

struct LoopSettings {
    std::optional<uint64_t> frameLimit;  // stop after this many frames drawn
    bool keepGoing = false;              // a bad reply (ReplyError) is counted and skipped
    ReplyObserver onReply;               // optional
    Flip flip = Flip::NONE;              // how the grid of each frame is turned
    Rotation rotation = Rotation::R0;
    // Optional; runs before each reply is asked for, and may change these settings (the live
    // view's keys) or wait (paused). False ends the run as if the source had no more.
    std::function<bool(LoopSettings&)> beforeRequest;
};

// The one loop of every program: takes replies from source until it has no more or the limit
// is reached, and draws each (then Finish). Errors are thrown; with keepGoing a bad reply is
// counted in Frame::skipped instead and does not count toward the limit.
void RunFrames(ReplySource& source, FrameDrawer& drawer, LoopSettings& settings);

// Requests and draws frames on out without end, or frameLimit frames. Errors are thrown.
void RunPollLoop(vz::Tavrel::SerialPort& port, std::ostream& out,
                 std::optional<uint64_t> frameLimit = std::nullopt);
