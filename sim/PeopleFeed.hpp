#pragma once

#include <cstddef>
#include <string>

#include "sim/Options.hpp"
#include "sim/Sensor.hpp"

namespace vz::heatmap {

// The replies of a room with people (PeopleScene) where the options ask for one: --people,
// --paths or --door-scene, its clock running at fps frames a second of the scene (at 8 where the
// sensor answers at once); with --truth, each reply's true counts are written there as it is
// made. None (the moving scene) otherwise. Throws std::runtime_error where the paths cannot
// be read.
ReplyFeed PeopleFeed(const SimOptions& options);

}  // namespace vz::heatmap
