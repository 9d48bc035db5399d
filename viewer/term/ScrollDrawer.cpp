#include "viewer/term/ScrollDrawer.hpp"

#include <stdexcept>

#include "viewer/term/ShadeGlyphs.hpp"

namespace vz::heatmap {

void ScrollDrawer::Draw(const Frame& frame) {
    if (frame.shape == GridShape{}) {
        DrawFrame(frame.readings, out_);
    } else {
        DrawRows(frame.grid, out_);
    }
    if (!out_) {
        throw std::runtime_error("writing the frame to the output failed");
    }
}

}  // namespace vz::heatmap
