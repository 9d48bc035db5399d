#pragma once

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/Frames.hpp"
#include "viewer/frame/Frame.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/reply/Reply.hpp"

namespace testing_support {

// A frame of readings numbered number, its grid laid out as the viewer lays it out, turned as
// asked.
inline vz::heatmap::Frame FrameOf(std::vector<float> readings, uint64_t number = 1,
                                  vz::heatmap::Rotation rotation = vz::heatmap::Rotation::R0,
                                  vz::heatmap::Flip flip = vz::heatmap::Flip::NONE) {
    vz::heatmap::Frame frame;
    frame.readings = std::move(readings);
    frame.grid = vz::heatmap::Arrange(frame.readings, flip, rotation);
    frame.number = number;
    return frame;
}

// The frame of KnownReply(shift).
inline vz::heatmap::Frame KnownFrame(int shift = 0, uint64_t number = 1) {
    return FrameOf(vz::heatmap::ParseReply(KnownReply(shift)), number);
}

// 2026-12-22T05:14:03Z, when what the tests keep was taken.
const std::chrono::system_clock::time_point kSomeTime =
    std::chrono::system_clock::from_time_t(1797916443);

// 2026-12-23T04:26:40.123Z, a time with milliseconds, for frames whose time is written out.
const std::chrono::system_clock::time_point kTimeWithMilliseconds{
    std::chrono::milliseconds(1798000000123)};

// frame, taken a quarter of a second after kSomeTime for each of its number.
inline vz::heatmap::Frame TakenAtSomeTime(vz::heatmap::Frame frame) {
    frame.time = kSomeTime + std::chrono::milliseconds(250 * frame.number);
    return frame;
}

}  // namespace testing_support
