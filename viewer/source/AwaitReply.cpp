/*
 * Reads a port until one reply is complete, a pacer setting the pause after each unfinished read,
 * and offers a sleep cut into slices so that a caller's check can end it early.
 */
#include "viewer/source/AwaitReply.hpp"

#include <algorithm>
#include <thread>

#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

using vz::Tavrel::SerialPort;

bool WaitUntil(std::chrono::steady_clock::time_point due, const WaitCheck& keepWaiting) {
    if (!keepWaiting) {
        std::this_thread::sleep_until(due);
        return true;
    }
    for (;;) {
        if (!keepWaiting()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= due) return true;
        // With due 250 ms off, this sleeps 100, 100 and 50 ms, and the check is asked four times,
        // the last after due.
        std::this_thread::sleep_until(std::min(due, now + kWaitCheckInterval));
    }
}

bool AwaitReply(SerialPort& port, std::string& accumulator, ReadPacer& pacer,
                const WaitCheck& keepWaiting) {
    pacer.Begin(ReadPacer::Clock::now());
    size_t marker = accumulator.find(kSensor.line.endMarker);
    while (marker == std::string::npos) {
        // Tested only before a read, so one that passes the limit but brings the marker still
        // completes the reply.
        if (accumulator.size() >= kMaxReplyBytes) {
            throw ReplyError("the reply grew to 1 MiB (" + std::to_string(kMaxReplyBytes) +
                             " bytes) without the \"@\" that ends it");
        }
        if (keepWaiting && !keepWaiting()) return false;
        const size_t searched = accumulator.size();  // bytes already known to hold no "@"
        port.Read(accumulator);
        marker = accumulator.find(kSensor.line.endMarker, searched);
        if (marker != std::string::npos) break;
        std::this_thread::sleep_for(pacer.AfterRead(accumulator.size() - searched,
                                                    accumulator.size(), ReadPacer::Clock::now()));
    }
    // Only a complete reply gets here: a wait given up leaves the pacer's figures as they were.
    pacer.End(marker + 1, ReadPacer::Clock::now());
    return true;
}

void AwaitReply(SerialPort& port, std::string& accumulator) {
    ReadPacer pacer;
    // Without a check the result can only be true.
    AwaitReply(port, accumulator, pacer);
}

}  // namespace vz::heatmap
