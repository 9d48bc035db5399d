#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/term/ColourRows.hpp"

namespace vz::heatmap {

// What the live view's status line tells besides the figures of the frame.
struct StatusFacts {
    uint64_t frame = 0;    // the frame's number
    double fps = 0;        // frames per second, measured
    uint64_t skipped = 0;  // bad replies skipped so far
    Flip flip = Flip::NONE;
    Rotation rotation = Rotation::R0;
    bool paused = false;
    std::vector<std::string> notes{};  // short items said last, in order ("cursor 31.0 (r3 c7)")
};

// "frame 120  7.9 fps  min 19.8  max 36.5 (r11 c14)  mean 24.3  bad 0", temperatures with one
// decimal, the hottest cell's row and column counted from 0 as drawn; then the turn of the
// picture and "paused" when they apply, and the notes, each after two blanks.
std::string StatusLine(const FrameStats& stats, const StatusFacts& facts);

// The line shown before the first frame has come.
std::string WaitingLine();
// The same with the count of bad replies skipped while waiting: "waiting for the first frame
// bad 3  (q quits)".
std::string WaitingLine(uint64_t skipped);

// Each shade glyph with its band: "░ 20–25 ▒ 25–29 ▓ 29–33 █ 33–37  blank = outside".
std::string GlyphLegend();

// The colours from range.min to range.max as a bar, with both ends and how a cell without a
// reading looks ("blank", or the picture's "grey").
std::string ColourLegend(const Range& range, ColourDepth depth, const char* noReading = "blank");

}  // namespace vz::heatmap
