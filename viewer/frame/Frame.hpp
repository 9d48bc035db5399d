#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "viewer/frame/Detection.hpp"
#include "viewer/frame/Grid.hpp"

namespace vz::heatmap {

// One frame as every output gets it.
struct Frame {
    std::vector<float> readings;                 // all of the reply's readings, in arrival order
    GridShape shape;                             // the rows and columns they came in
    Grid grid;                                   // the first shape.cells() as drawn, turned
    uint64_t number = 0;                         // 1 for the first frame drawn, rising by 1
    uint64_t skipped = 0;                        // bad replies skipped so far (--keep-going)
    std::chrono::system_clock::time_point time;  // when its reply was complete
    std::optional<Detection> detection;          // who is there, with --detect only
};

}  // namespace vz::heatmap
