#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "viewer/frame/Grid.hpp"
#include "viewer/loop/FrameOutput.hpp"
#include "viewer/loop/ReplySource.hpp"

namespace vz::heatmap {

// Sees each complete reply, exactly as it was received, before it is drawn.
using ReplyObserver = std::function<void(const std::string& reply)>;

struct LoopSettings {
    std::optional<uint64_t> frameLimit;  // stop after this many frames drawn
    // A bad reply (ReplyError, and with it a piece with anything after its number) is counted
    // and skipped.
    bool keepGoing = false;
    ReplyObserver onReply;  // optional
    // Optional; told the count of bad replies after each one skipped, frame or no frame.
    std::function<void(uint64_t skipped)> onSkipped;
    Flip flip = Flip::NONE;  // how the grid of each frame is turned
    Rotation rotation = Rotation::R0;
    // Optional; runs before each reply is asked for, and may change these settings (the live
    // view's keys) or wait (paused). False ends the run as if the source had no more.
    std::function<bool(LoopSettings&)> beforeRequest;
};

// The one loop of every program: takes replies from source until it has no more or the limit
// is reached, and writes each to output (then Finish). Errors are thrown; with keepGoing a bad
// reply is counted in Frame::skipped instead and does not count toward the limit.
void RunFrames(ReplySource& source, FrameOutput& output, LoopSettings& settings);

}  // namespace vz::heatmap
