/*
 * Builds the whole frame as text in a reused buffer, with the range worked out before any row,
 * then writes and flushes it once.
 */
#include "viewer/term/GridScrollDrawer.hpp"

#include <stdexcept>

namespace vz::heatmap {

void GridScrollDrawer::Write(const Frame& frame) {
    const Range range = range_.For(StatsOf(frame.grid), FrameRange::Clock::now());
    text_.clear();
    for (size_t row = 0; row < frame.grid.rows; ++row) {
        AppendGridRow(text_, frame.grid, row, look_, range);
        text_ += '\n';
    }
    out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
    out_.flush();
    // Tested after the flush, since buffered text may fail only when pushed out.
    if (!out_) {
        throw std::runtime_error("writing the frame to the output failed");
    }
}

}  // namespace vz::heatmap
