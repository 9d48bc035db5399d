#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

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

// Requests and draws frames without end, or frameLimit frames. Errors are thrown.
void RunPollLoop(vz::Tavrel::SerialPort& port, std::ostream& out,
                 std::optional<uint64_t> frameLimit = std::nullopt);
