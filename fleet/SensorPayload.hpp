#pragma once

#include <optional>
#include <string>

#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

// A frame as another heatmap publishes it on PREFIX/NAME/frame: a JSON object with "rows" and
// "cols" (24 and 32, or 32 and 24 from a publisher that turned its picture a quarter; both
// missing stand for 24 and 32) and the 768 "readings" in that shape, each finite and within
// the sensor's range; its "frame" number and "time" when they are there (else 0 and received),
// and the detector's "people", "occupied" and "persons" when sent. The frame's readings are
// its grid's cells. Anything else throws ReplyError saying what was wrong.
Frame SensorFrameOf(const std::string& payload, std::chrono::system_clock::time_point received);

// The figures of a retained PREFIX/NAME/state, for a sensor seen before its first frame.
struct SensorState {
    uint64_t frame = 0;
    std::optional<std::string> time;
    std::optional<float> min, max, mean;
    std::optional<Detection> detection;  // people and occupied, when sent
};

// Throws ReplyError for a payload that is no JSON object.
SensorState SensorStateOf(const std::string& payload);

}  // namespace vz::heatmap
