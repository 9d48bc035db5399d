/*
 * Turns replies one by one into grids in a single Frame kept for the whole run, so its number and
 * skipped count carry over from reply to reply.
 */
#include "viewer/loop/RunFrames.hpp"

#include "util/FinishedAfter.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

namespace vz::heatmap {

namespace {

void DrawFrames(ReplySource& source, FrameOutput& output, LoopSettings& settings) {
    std::string reply;
    Frame frame;
    // With a limit of 2, a bad reply skipped between two good ones makes three requests, since
    // number rises only after parsing.
    while (!settings.frameLimit || frame.number < *settings.frameLimit) {
        if (settings.beforeRequest && !settings.beforeRequest(settings)) break;
        try {
            if (!source.Next(reply)) break;
            frame.time = source.CompletedAt();
            frame.shape = source.ShapeOfReply();
            // Comes before parsing, so the observer also gets replies that then prove bad.
            if (settings.onReply) settings.onReply(reply);
            frame.readings = settings.keepGoing ? ParseReplyStrictly(reply) : ParseReply(reply);
        } catch (const ReplyError&) {
            if (!settings.keepGoing) throw;
            ++frame.skipped;  // not a frame: the next request goes out at once
            if (settings.onSkipped) settings.onSkipped(frame.skipped);
            continue;
        }
        // Outside the try: an error from here on ends the run even with keepGoing.
        frame.grid = Arrange(frame.readings, settings.flip, settings.rotation, frame.shape);
        ++frame.number;
        output.Write(frame);
    }
}

}  // namespace

void RunFrames(ReplySource& source, FrameOutput& output, LoopSettings& settings) {
    FinishedAfter(output, [&] { DrawFrames(source, output, settings); });
}

}  // namespace vz::heatmap
