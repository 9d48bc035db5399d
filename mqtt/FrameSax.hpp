#pragma once

#include <string>

#include "mqtt/FramePayload.hpp"

namespace vz::heatmap {

// PayloadFrameOf's reading of a payload, event by event as nlohmann-json's SAX parser meets
// them: the readings go straight into their vector, no document is built, and the first fault
// stops the parse. A fleet takes hundreds of frames a second, so this is most of its work.
// Throws ReplyError as PayloadFrameOf says.
PayloadFrame ReadFramePayload(const std::string& payload);

}  // namespace vz::heatmap
