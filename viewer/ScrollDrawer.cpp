#include "ScrollDrawer.hpp"

#include <stdexcept>

#include "Draw.hpp"

void ScrollDrawer::Draw(const std::vector<float>& readings) {
    DrawFrame(readings, out_);
    if (!out_) {
        throw std::runtime_error("writing the frame to the output failed");
    }
}
