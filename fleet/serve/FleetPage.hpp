#pragma once

#include <string>

#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// The fleet page's source, compiled in from fleet/serve/page/fleet.html.
extern const char* const kFleetPageTemplate;

// The fleet's page: the one sensor's page's palette in it, and the range of the program's
// pictures (fixed, or following the frames).
std::string FleetPageFor(const PictureSettings& start);

}  // namespace vz::heatmap
