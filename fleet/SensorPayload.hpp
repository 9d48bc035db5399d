#pragma once

#include <chrono>
#include <string>

#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

// A frame of a fleet's sensor from its PREFIX/NAME/frame payload (see PayloadFrameOf): its
// grid in the shape published, its readings the grid's cells, the publisher's number and time
// (received when the payload has no time), and what its detector found. Throws ReplyError for
// a payload that is no frame.
Frame SensorFrameOf(const std::string& payload, std::chrono::system_clock::time_point received);

}  // namespace vz::heatmap
