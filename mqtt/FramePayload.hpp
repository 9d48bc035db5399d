#pragma once

#include <string>
#include <vector>

namespace vz::heatmap {

// What the sensor can measure, in °C; a published reading outside it did not come from one.
constexpr float kLowestReading = -40.0f;
constexpr float kHighestReading = 300.0f;

// The readings of a frame as PREFIX/frame carries it: a JSON object whose "readings" is an
// array of the sensor's numbers (one for each cell of its grid), each finite and within the
// sensor's range; its other fields are not needed. Anything else throws ReplyError saying what was
// wrong.
std::vector<float> FrameReadingsOf(const std::string& payload);

}  // namespace vz::heatmap
