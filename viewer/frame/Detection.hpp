#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace vz::heatmap {

// One person as the detector sees them: the centre of their warm area (warmth-weighted, in
// cells of the grid as drawn, counted from 0) and the warmest reading in it.
struct Person {
    float row = 0;
    float col = 0;
    float peak = 0;
};

// Who came in and went out through the door, running totals since the start.
struct DoorCounts {
    size_t entered = 0;
    size_t left = 0;
};

// What the detector (detect/) tells of one frame, for every output to show.
struct Detection {
    size_t people = 0;
    bool occupied = false;  // people > 0, held on briefly after the last one
    std::vector<Person> persons;
    std::optional<DoorCounts> door = std::nullopt;  // where a door is watched
};

}  // namespace vz::heatmap
