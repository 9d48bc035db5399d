#pragma once

#include <memory>

#include "app/outputs/OutputDriver.hpp"
#include "detect/DetectSettings.hpp"

namespace vz::heatmap {

struct DetectOptions {
    bool detect = false;                            // count the people in each frame
    double detectMargin = DetectSettings{}.margin;  // least warmth over the room, in degrees
    DoorEdge door = DoorEdge::NONE;                 // the edge of the picture that is a door
};

// --detect: not an output of the list but in front of all of them, so that every output gets
// each frame with who is there.
struct DetectDriver {
    using Options = DetectOptions;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    // outputs with the detector in front when options ask for it, else outputs.
    static std::unique_ptr<FrameOutput> Wrap(const ViewerOptions& options,
                                             std::unique_ptr<FrameOutput> outputs,
                                             const LoopSettings& loop);
};

}  // namespace vz::heatmap
