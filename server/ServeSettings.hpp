#pragma once

#include "Picture.hpp"
#include "ServeAddress.hpp"

// Everything the server is started with.
struct ServeSettings {
    ServeAddress address;
    // For /frame.png (whose request may ask for another scale) and, but for the scale, the
    // page's start.
    PictureSettings picture;
};
