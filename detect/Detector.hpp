#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "detect/Background.hpp"
#include "detect/DetectSettings.hpp"
#include "detect/Tracks.hpp"
#include "viewer/frame/Detection.hpp"
#include "viewer/frame/Grid.hpp"

namespace vz::heatmap {

// Who is there: people counted from the frames, one frame at a time, from the first one, whoever
// is in the room then. Each cell warmer than the room by the margin is warm, warm cells joined
// by their sides are areas, an area large enough, seen in a few frames running, is a person
// once it has looked like one from above (a round top, where machines, lamps and seats are
// flat); a warm area that neither looks like a person nor moves becomes part of the room.
// Where a door is watched, who came in and went out through it is counted too.
class Detector {
public:
    explicit Detector(const DetectSettings& settings);

    // The frame's grid as drawn and the time its reply was complete. A grid of another shape
    // than the last one (the picture turned) starts the detector afresh.
    Detection Next(const Grid& grid, std::chrono::system_clock::time_point time);
    // Forgets the room and everybody in it; the next frames seed it again.
    void Restart();

private:
    Detection Detect(const Grid& grid, double now, double step);
    Detection Tell(const Grid& grid, double now);

    DetectSettings settings_;
    Background background_;
    Tracks tracks_;
    size_t rows_ = 0, cols_ = 0;
    std::optional<std::chrono::system_clock::time_point> first_;
    double now_ = 0;              // seconds since the first frame
    double lastPerson_ = -1e300;  // when somebody was last counted
    std::vector<float> excess_;   // reused
};

}  // namespace vz::heatmap
