#pragma once

#include <string>
#include <vector>

#include "viewer/frame/GridSize.hpp"

namespace vz::heatmap {

// What the sensor can measure, in °C; a published reading outside it did not come from one.
constexpr float kLowestReading = -40.0f;
constexpr float kHighestReading = 300.0f;

// A frame as another heatmap published it: its readings row by row in the shape it drew them.
struct PayloadFrame {
    GridShape shape;  // 24 x 32, or 32 x 24 from a publisher that turned its picture a quarter
    std::vector<float> readings;
};

// The frame PREFIX/frame carries: a JSON object whose "rows" and "cols" are 24 and 32 or 32
// and 24, and whose "readings" are the 768 numbers in that shape, each finite and within the
// sensor's range; its other fields are not needed. Anything else throws ReplyError saying what
// was wrong.
PayloadFrame PayloadFrameOf(const std::string& payload);

// The readings as the sensor's reply would bring them ("r|r|...|r|\n@"), each the shortest
// text that reads back as the same float.
std::string ReplyOf(const std::vector<float>& readings);

}  // namespace vz::heatmap
