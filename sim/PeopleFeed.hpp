#pragma once

#include <cstddef>
#include <string>

#include "sim/Sensor.hpp"

namespace vz::heatmap {

// The replies of the room with people (PeopleScene, PlanForPeople(people)), its clock running
// at fps frames a second of the scene (at 8 where the sensor answers at once); with a truth
// path, each reply's true count is written there as it is made.
ReplyFeed PeopleFeed(size_t people, double fps, const std::string& truthPath);

}  // namespace vz::heatmap
