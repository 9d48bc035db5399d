/*
 * Draws frames as scrolling text and checks the stream afterwards, because DrawFrame itself
 * reports no failed write.
 */
#include "ScrollDrawer.hpp"

#include <stdexcept>

#include "Draw.hpp"

void ScrollDrawer::Draw(const Frame& frame) {
    DrawFrame(frame.readings, out_);
    if (!out_) {
        throw std::runtime_error("writing the frame to the output failed");
    }
}
