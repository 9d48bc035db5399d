#pragma once

#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

// One way the frames go out: drawn on the terminal, kept in a picture or a file, shown to
// browsers, published to a broker. An output throws when it cannot take a frame.
class FrameOutput {
public:
    virtual ~FrameOutput() = default;
    virtual void Write(const Frame& frame) = 0;
    // Called once when the run ends after the last frame, also when a failure ends it; for
    // pictures and files.
    virtual void Finish() {}
};

}  // namespace vz::heatmap
