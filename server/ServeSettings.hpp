#pragma once

#include "server/http/ServeAddress.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// Everything the server is started with.
struct ServeSettings {
    ServeAddress address;
    // For /frame.png (whose request may ask for another scale) and, but for the scale, the
    // page's start.
    PictureSettings picture;
};

}  // namespace vz::heatmap
