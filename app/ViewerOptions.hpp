#pragma once

#include <cstdint>
#include <optional>

#include "app/BrokerOptions.hpp"
#include "app/FleetCommandLine.hpp"
#include "app/Source.hpp"
#include "app/outputs/DetectDriver.hpp"
#include "app/outputs/Outputs.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

// How long the run goes and what it does with a bad reply.
struct LoopOptions {
    std::optional<uint64_t> frames;  // stop after this many frames drawn
    bool keepGoing = false;          // count and skip bad replies
};

// How the frames look, for every output that draws or paints them.
struct LookOptions {
    Flip flip = Flip::NONE;
    Rotation rotation = Rotation::R0;
    ColourMode colour = ColourMode::AUTO;
    Range range;
    bool rangeAuto = false;  // follow each frame's minimum and maximum, smoothed
    uint32_t scale = 20;     // picture pixels per reading
    size_t width = 0;        // instead, pictures this many pixels wide; 0: by scale
    bool smooth = false;     // bilinear between cell centres
};

// What a viewer run is asked to do: the source's options, the loop's, the look, the detector's
// and the broker's, those of every output in the list, and --fleet's. The defaults are
// heatmap's behaviour with no options.
struct ViewerOptions : SourceOptions,
                       LoopOptions,
                       LookOptions,
                       DetectOptions,
                       BrokerOptions,
                       ViewerOutputs::Options,
                       FleetOptions {};

}  // namespace vz::heatmap
