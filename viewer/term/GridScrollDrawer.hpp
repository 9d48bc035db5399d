#pragma once

#include <ostream>
#include <string>

#include "viewer/frame/FrameRange.hpp"
#include "viewer/loop/FrameOutput.hpp"
#include "viewer/term/GridRows.hpp"

namespace vz::heatmap {

// The scrolling frames drawn from the frame's grid, as turned, or in colour: every row a full
// line (a missing reading blank), the whole frame in one write. A failed stream ends the run.
class GridScrollDrawer : public FrameOutput {
public:
    GridScrollDrawer(std::ostream& out, const CellLook& look, const FrameRange& range)
        : out_(out), look_(look), range_(range) {}
    void Write(const Frame& frame) override;

private:
    std::ostream& out_;
    CellLook look_;
    FrameRange range_;
    std::string text_;  // kept from frame to frame, with its room
};

}  // namespace vz::heatmap
