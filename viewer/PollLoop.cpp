/*
 * Carries replies from a source to a drawer: ask, read, parse, turn, draw. RunFrames wraps
 * DrawFrames so that the drawer's Finish is called whether the loop ends or throws. AwaitReply is
 * the reading half for a serial port, reached through PortReplies::Next. One reply string and one
 * Frame serve the whole run, which is how the frame's number and its count of skipped replies
 * carry over from pass to pass.
 */
#include "PollLoop.hpp"

#include <algorithm>
#include <thread>

#include "Draw.hpp"
#include "PortReplies.hpp"
#include "Readings.hpp"
#include "Reply.hpp"
#include "ScrollDrawer.hpp"

using vz::Tavrel::SerialPort;

bool WaitUntil(std::chrono::steady_clock::time_point due, const WaitCheck& keepWaiting) {
    if (!keepWaiting) {
        std::this_thread::sleep_until(due);
        return true;
    }
    for (;;) {
        // Asked before the clock is read, so even a due time already past gets one check.
        if (!keepWaiting()) return false;
        const auto now = std::chrono::steady_clock::now();
        if (now >= due) return true;
        // The last slice is cut short to end at due instead of a full interval later.
        std::this_thread::sleep_until(std::min(due, now + kWaitCheckInterval));
    }
}

bool AwaitReply(SerialPort& port, std::string& accumulator, ReadPacer& pacer,
                const WaitCheck& keepWaiting) {
    pacer.Begin(ReadPacer::Clock::now());
    size_t marker = accumulator.find('@');
    while (marker == std::string::npos) {
        // Tested only while no "@" has been found: a reply whose last read crosses the limit but
        // brings the "@" is still accepted.
        if (accumulator.size() >= kMaxReplyBytes) {
            throw ReplyError("the reply grew to 1 MiB (" + std::to_string(kMaxReplyBytes) +
                             " bytes) without the \"@\" that ends it");
        }
        if (keepWaiting && !keepWaiting()) return false;
        const size_t searched = accumulator.size();  // bytes already known to hold no "@"
        port.Read(accumulator);
        marker = accumulator.find('@', searched);
        if (marker != std::string::npos) break;
        std::this_thread::sleep_for(pacer.AfterRead(accumulator.size() - searched,
                                                    accumulator.size(), ReadPacer::Clock::now()));
    }
    // marker counts from 0, so an "@" at index 99 ends a reply of 100 bytes. Bytes that came
    // behind it in the same read stay in the accumulator but are not counted here.
    pacer.End(marker + 1, ReadPacer::Clock::now());
    return true;
}

void AwaitReply(SerialPort& port, std::string& accumulator) {
    ReadPacer pacer;
    AwaitReply(port, accumulator, pacer);
}

void DrawReply(const std::string& reply, std::ostream& out) {
    DrawFrame(ParseReply(reply), out);
}

namespace {

void DrawFrames(ReplySource& source, FrameDrawer& drawer, LoopSettings& settings) {
    std::string reply;
    Frame frame;
    // A limit of 0 ends the run before the first request.
    while (!settings.frameLimit || frame.number < *settings.frameLimit) {
        if (settings.beforeRequest && !settings.beforeRequest(settings)) break;
        try {
            if (!source.Next(reply)) break;
            frame.time = source.CompletedAt();
            // Runs ahead of parsing, so the observer also sees a reply that then turns out to be
            // bad.
            if (settings.onReply) settings.onReply(reply);
            frame.readings = ParseReply(reply);
        } catch (const ReplyError&) {
            // This also covers the ReplyError AwaitReply throws from inside Next for an endless
            // reply. Other exceptions pass by and end the run even with keepGoing.
            if (!settings.keepGoing) throw;
            ++frame.skipped;  // not a frame: the next request goes out at once
            continue;
        }
        frame.grid = Arrange(frame.readings, settings.flip, settings.rotation);
        ++frame.number;
        drawer.Draw(frame);
    }
}

}  // namespace

void RunFrames(ReplySource& source, FrameDrawer& drawer, LoopSettings& settings) {
    try {
        DrawFrames(source, drawer, settings);
    } catch (...) {
        // The last frame drawn is still owed its picture; the failure is what gets told.
        try {
            drawer.Finish();
        } catch (...) {
        }
        throw;
    }
    // Kept outside the try block, so a failure of Finish itself reaches the caller and Finish is
    // not called a second time.
    drawer.Finish();
}

void RunPollLoop(SerialPort& port, std::ostream& out, std::optional<uint64_t> frameLimit) {
    PortReplies replies(port);
    ScrollDrawer drawer(out);
    LoopSettings settings;
    settings.frameLimit = frameLimit;
    RunFrames(replies, drawer, settings);
}
