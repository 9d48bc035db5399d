#pragma once

#include <string>

#include "viewer/picture/RgbImage.hpp"

namespace vz::heatmap {

// How hard the compression tries: SMALL is libpng's default; QUICK (zlib's fastest level, no row
// filters) takes a fraction of the time for a somewhat larger file, for pictures made again and
// again, such as those a publisher sends every second.
enum class PngEffort { SMALL, QUICK };

// The bytes of a PNG file (8-bit RGB, not interlaced) holding image. Throws std::runtime_error
// naming libpng's complaint when it cannot be made.
std::string EncodePng(const RgbImage& image, PngEffort effort = PngEffort::SMALL);

}  // namespace vz::heatmap
