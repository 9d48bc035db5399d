#pragma once

#include <optional>
#include <string>

#include "app/ViewerOptions.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/frame/Palette.hpp"

namespace vz::heatmap {

// The words the drawing options take, read strictly (the whole text, exact case).

// none, h, v, hv
std::optional<Flip> ParseFlip(const std::string& text);
// 0, 90, 180, 270 (clockwise)
std::optional<Rotation> ParseRotation(const std::string& text);
// auto, always, never
std::optional<ColourMode> ParseColourMode(const std::string& text);
// top, bottom, left, right
std::optional<DoorEdge> ParseDoorEdge(const std::string& text);

// "MIN:MAX" with MIN below MAX, both finite as floats, or "auto".
struct RangeChoice {
    Range range;
    bool automatic = false;
};
std::optional<RangeChoice> ParseRange(const std::string& text);

// What each option wants, for its complaint about a value it cannot take.
extern const char* const kFlipWords;
extern const char* const kRotationWords;
extern const char* const kColourWords;
extern const char* const kRangeWords;
extern const char* const kDoorWords;

}  // namespace vz::heatmap
