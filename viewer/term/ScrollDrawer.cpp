/*
 * Picks the drawing routine by the frame's shape and throws once the stream has failed.
 */
#include "viewer/term/ScrollDrawer.hpp"

#include <stdexcept>

#include "viewer/term/ShadeGlyphs.hpp"

namespace vz::heatmap {

void ScrollDrawer::Write(const Frame& frame) {
    if (frame.shape == kSensor.grid) {
        DrawFrame(frame.readings, out_, frame.shape);
    } else {
        DrawRows(frame.grid, out_);
    }
    // Neither routine checks the stream, so one test here covers both.
    if (!out_) {
        throw std::runtime_error("writing the frame to the output failed");
    }
}

}  // namespace vz::heatmap
