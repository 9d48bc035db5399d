#pragma once

#include <ostream>

#include "viewer/loop/FrameOutput.hpp"

namespace vz::heatmap {

// The frames one after another on a stream, as DrawFrame writes them (a turned publisher's
// as DrawRows does). A stream that has failed
// (a full disk, a closed pipe) ends the run instead of being drawn into for ever.
class ScrollDrawer : public FrameOutput {
public:
    explicit ScrollDrawer(std::ostream& out) : out_(out) {}
    void Write(const Frame& frame) override;

private:
    std::ostream& out_;
};

}  // namespace vz::heatmap
