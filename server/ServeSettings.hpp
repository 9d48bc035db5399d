#pragma once

#include <cstdint>

#include "Page.hpp"
#include "ServeAddress.hpp"

// Everything the server is started with.
struct ServeSettings {
    ServeAddress address;
    PageStart picture;    // range and smoothing, for the page and /frame.png alike
    uint32_t scale = 20;  // /frame.png pixels per reading, unless the request asks otherwise
};
