#pragma once

#include <cstdint>
#include <optional>

namespace vz::heatmap {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

// The temperatures that span the palette, from its first colour to its last.
struct Range {
    float min = 20.0f;
    float max = 37.0f;
};

// A perceptually ordered palette (inferno: black through purple and red to pale yellow), its
// lightness rising from fraction 0 to 1. Fractions outside are clamped.
Rgb PaletteColour(float fraction);

// The colour of a reading over range: below it the first colour, above it the last. NaN has
// none (drawn blank in the terminal's own colours).
std::optional<Rgb> ColourOf(float reading, const Range& range);

}  // namespace vz::heatmap
