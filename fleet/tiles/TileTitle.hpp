#pragma once

#include <string>

#include "fleet/Fleet.hpp"

namespace vz::heatmap {

// A tile's title: "NAME  max 31.2", then "people N" when its publisher counts them, and its
// silence ("offline", "no frame for N s") when it is quiet.
std::string TileTitle(const FleetSensor& sensor, SteadyTime now);

// The grid's status line: "sensors 5  online 4  people 3", then extra when there is any.
std::string FleetStatusLine(const Fleet& fleet, SteadyTime now, const std::string& extra);

}  // namespace vz::heatmap
