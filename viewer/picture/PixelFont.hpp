#pragma once

#include <cstddef>
#include <string>

#include "viewer/picture/RgbImage.hpp"

namespace vz::heatmap {

// A tiny bitmap font for the numbers beside a picture: the digits, "." and "-", each 3 x 5
// dots; any other character is a blank. Every dot is a square of dot x dot pixels.
constexpr size_t kGlyphDots = 3;
constexpr size_t kGlyphRows = 5;

// The width in pixels of text written with dots of this size (one dot between characters).
size_t TextWidth(const std::string& text, size_t dot);

// Writes text with its top left at (x, y); it must fit in the image.
void DrawText(RgbImage& image, size_t x, size_t y, const std::string& text, size_t dot, Rgb ink);

}  // namespace vz::heatmap
