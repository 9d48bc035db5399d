#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "SensorLine.hpp"

// What a viewer run is asked to do; the defaults are heatmap's behaviour with no options.
struct ViewerOptions {
    std::string device = kSensorDevice;
    uint32_t baud = kSensorBaud;
    std::optional<uint64_t> frames;  // stop after this many frames drawn
};
