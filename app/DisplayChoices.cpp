/*
 * Reads the words of the drawing options into their enums and ranges. Each parser returns nothing
 * for text it does not know and leaves the complaint to its caller. The word lists at the top
 * serve those complaints, so a new choice has to be added in both places.
 */
#include "app/DisplayChoices.hpp"

#include <cmath>

#include "cli/Numbers.hpp"

namespace vz::heatmap {

const char* const kFlipWords = "none, h, v or hv";
const char* const kDoorWords = "top, bottom, left or right";
const char* const kRotationWords = "0, 90, 180 or 270";
const char* const kColourWords = "auto, always or never";
const char* const kRangeWords = "MIN:MAX with MIN below MAX, or auto";

std::optional<Flip> ParseFlip(const std::string& text) {
    if (text == "none") return Flip::NONE;
    if (text == "h") return Flip::H;
    if (text == "v") return Flip::V;
    if (text == "hv") return Flip::HV;
    return std::nullopt;
}

std::optional<DoorEdge> ParseDoorEdge(const std::string& text) {
    if (text == "top") return DoorEdge::TOP;
    if (text == "bottom") return DoorEdge::BOTTOM;
    if (text == "left") return DoorEdge::LEFT;
    if (text == "right") return DoorEdge::RIGHT;
    return std::nullopt;
}

std::optional<Rotation> ParseRotation(const std::string& text) {
    for (Rotation rotation : {Rotation::R0, Rotation::R90, Rotation::R180, Rotation::R270}) {
        // Compares text, not numbers, so "90" is taken but "090" is not.
        if (text == std::to_string(static_cast<int>(rotation))) return rotation;
    }
    return std::nullopt;
}

std::optional<ColourMode> ParseColourMode(const std::string& text) {
    if (text == "auto") return ColourMode::AUTO;
    if (text == "always") return ColourMode::ALWAYS;
    if (text == "never") return ColourMode::NEVER;
    return std::nullopt;
}

namespace {

std::optional<float> ParseTemperature(const std::string& text) {
    const std::optional<double> value = ParseDecimal(text);
    if (!value) return std::nullopt;
    const float temperature = static_cast<float>(*value);
    // A finite double can still be too large for a float: 1e39 would become infinity and is
    // refused here.
    if (!std::isfinite(temperature)) return std::nullopt;
    return temperature;
}

}  // namespace

std::optional<RangeChoice> ParseRange(const std::string& text) {
    if (text == "auto") return RangeChoice{Range{}, true};
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::optional<float> min = ParseTemperature(text.substr(0, colon));
    const std::optional<float> max = ParseTemperature(text.substr(colon + 1));
    // Compared after rounding to float, so 20:20.0000001 is refused: both ends become 20 and the
    // range would be empty.
    if (!min || !max || !(*min < *max)) return std::nullopt;
    // For "18.5:30" this is a range from 18.5 to 30 that stays fixed.
    return RangeChoice{Range{*min, *max}, false};
}

}  // namespace vz::heatmap
