/*
 * Turns a temperature into a colour: its place in the range becomes a fraction, the fraction a
 * position among the stops, and the two stops around that position are blended.
 */
#include "viewer/frame/Palette.hpp"

#include <algorithm>
#include <cmath>

namespace vz::heatmap {

namespace {

// Inferno, sampled at nine even steps; the colours between are interpolated linearly.
constexpr Rgb kStops[] = {
    {0, 0, 4},     {31, 12, 72},   {85, 15, 109},  {136, 34, 106},  {186, 54, 85},
    {227, 89, 51}, {249, 140, 10}, {249, 201, 50}, {252, 255, 164},
};
constexpr size_t kStopCount = sizeof kStops / sizeof kStops[0];

uint8_t Between(uint8_t from, uint8_t to, float weight) {
    return static_cast<uint8_t>(std::lround(from + (to - from) * weight));
}

}  // namespace

Rgb PaletteColour(float fraction) {
    // NaN is caught first because clamp would pass it on, and it cannot be converted to an index.
    const float clamped = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    const float position = clamped * (kStopCount - 1);
    // Fraction 0.3 gives position 2.4: stop 2, weight 0.4. Fraction 1 gives 8, held at stop 7 with
    // weight 1 so that stop + 1 stays in the table.
    const size_t stop = std::min(static_cast<size_t>(position), kStopCount - 2);
    const float weight = position - static_cast<float>(stop);
    const Rgb& from = kStops[stop];
    const Rgb& to = kStops[stop + 1];
    return Rgb{Between(from.r, to.r, weight), Between(from.g, to.g, weight),
               Between(from.b, to.b, weight)};
}

std::optional<Rgb> ColourOf(float reading, const Range& range) {
    if (std::isnan(reading)) return std::nullopt;
    return PaletteColour((reading - range.min) / (range.max - range.min));
}

}  // namespace vz::heatmap
