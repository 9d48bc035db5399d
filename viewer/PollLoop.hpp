#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "FrameDrawer.hpp"
#include "ReplySource.hpp"
#include "Tavrel/SerialPort.hpp"

// A reply that has grown this large without its end marker comes from a device gone wrong;
// waiting longer would only use up memory.
constexpr size_t kMaxReplyBytes = 1048576;

// Reads until the accumulator holds an "@" (appending behind what it holds). A read that
// brings nothing just leads to the next one. Throws ReplyError at kMaxReplyBytes.
void AwaitReply(vz::Tavrel::SerialPort& port, std::string& accumulator);

// Turns one complete reply into a frame on out: cuts its last two characters, splits it at
// "|", converts every piece, then draws. A bad piece throws before anything is drawn.
void DrawReply(const std::string& reply, std::ostream& out);

// Sees each complete reply, exactly as it was received, before it is drawn.
using ReplyObserver = std::function<void(const std::string& reply)>;

struct LoopSettings {
    std::optional<uint64_t> frameLimit;  // stop after this many replies
    ReplyObserver onReply;               // optional
};

// The one loop of every program: takes replies from source until it has no more or the limit
// is reached, and draws each. Errors are thrown.
void RunFrames(ReplySource& source, FrameDrawer& drawer, const LoopSettings& settings);

// Requests and draws frames on out without end, or frameLimit frames. Errors are thrown.
void RunPollLoop(vz::Tavrel::SerialPort& port, std::ostream& out,
                 std::optional<uint64_t> frameLimit = std::nullopt);
