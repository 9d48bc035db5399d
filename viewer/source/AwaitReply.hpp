#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <Tavrel/SerialPort.hpp>
#include "viewer/source/ReadPacer.hpp"

namespace vz::heatmap {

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

}  // namespace vz::heatmap
