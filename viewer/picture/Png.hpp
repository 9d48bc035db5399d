#pragma once

#include <string>

#include "viewer/picture/RgbImage.hpp"

namespace vz::heatmap {

// The bytes of a PNG file (8-bit RGB, not interlaced) holding image. Throws std::runtime_error
// naming libpng's complaint when it cannot be made.
std::string EncodePng(const RgbImage& image);

}  // namespace vz::heatmap
