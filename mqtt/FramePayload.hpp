#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/frame/Detection.hpp"
#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

// What the sensor can measure, in °C; a published reading outside it did not come from one.
constexpr float kLowestReading = -40.0f;
constexpr float kHighestReading = 300.0f;

// A frame as another heatmap published it: its readings row by row in the shape it drew them,
// and, when the payload has them, its number, time and what its detector found.
struct PayloadFrame {
    GridShape shape;  // 24 x 32, or 32 x 24 from a publisher that turned its picture a quarter
    std::vector<float> readings;
    uint64_t number = 0;                 // "frame"; 0 when missing
    std::optional<std::string> time;     // "time", as written
    std::optional<Detection> detection;  // "people", "occupied" and "persons"
};

// The frame PREFIX/frame carries: a JSON object whose "rows" and "cols" are 24 and 32 or 32
// and 24, and whose "readings" are the 768 numbers in that shape, each finite and within the
// sensor's range; "frame", "time" and the detector's fields are taken when they are there, as
// they are, and anything else of them is left. Anything else throws ReplyError saying what was
// wrong.
PayloadFrame PayloadFrameOf(const std::string& payload);

// The figures of a retained PREFIX/state (see StateJson), for a viewer that sees a publisher
// before its first frame: each when it is there.
struct PayloadState {
    uint64_t frame = 0;
    std::optional<std::string> time;
    std::optional<float> min, max, mean;
    std::optional<Detection> detection;  // people and occupied, when sent
};

// Throws ReplyError for a payload that is no JSON object.
PayloadState PayloadStateOf(const std::string& payload);

}  // namespace vz::heatmap
