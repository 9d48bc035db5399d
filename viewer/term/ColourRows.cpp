/*
 * Turns readings into terminal colour sequences. CellColour takes a reading to a palette colour,
 * ShownColour takes that to what the terminal can show, and AppendColourRow writes a sequence only
 * where the result changes. CubeStep holds the rounding for both CubeIndex and ShownColour, so the
 * two agree.
 */
#include "viewer/term/ColourRows.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace vz::heatmap {

namespace {

// The channel levels of the 256-colour cube.
constexpr uint8_t kCubeLevels[] = {0, 95, 135, 175, 215, 255};

// The cube step nearest to a channel value: the levels are 40 apart from 95 on.
uint8_t CubeStep(uint8_t value) {
    // The bounds are the midpoints between levels: 47.5 and 115. From there 154 gives 119 / 40 = 2
    // and 155 gives 3.
    if (value < 48) return 0;
    if (value < 115) return 1;
    return static_cast<uint8_t>((value - 35) / 40);
}

void AppendNumber(std::string& out, unsigned value) {
    char digits[4];
    // to_chars writes no terminating null, so the end it returns bounds the append.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

std::optional<Rgb> CellColour(float reading, const Range& range) {
    // Tested first because clamp would let NaN through.
    if (std::isnan(reading)) return std::nullopt;
    const float fraction = std::clamp((reading - range.min) / (range.max - range.min), 0.0f, 1.0f);
    // Half way, 0.5 * 63 = 31.5 rounds to step 32, and the palette is asked for 32 / 63.
    return PaletteColour(std::round(fraction * (kColourSteps - 1)) / (kColourSteps - 1));
}

uint8_t CubeIndex(const Rgb& colour) {
    // For example, (255, 135, 0) has steps 5, 2 and 0, giving 16 + 180 + 12 = 208.
    return static_cast<uint8_t>(16 + 36 * CubeStep(colour.r) + 6 * CubeStep(colour.g) +
                                CubeStep(colour.b));
}

Rgb ShownColour(const Rgb& colour, ColourDepth depth) {
    if (depth == ColourDepth::TRUE_COLOUR) return colour;
    return Rgb{kCubeLevels[CubeStep(colour.r)], kCubeLevels[CubeStep(colour.g)],
               kCubeLevels[CubeStep(colour.b)]};
}

void AppendColourParameters(std::string& out, const Rgb& colour, ColourDepth depth,
                            ColourLayer layer) {
    out += layer == ColourLayer::FOREGROUND ? "38;" : "48;";
    if (depth == ColourDepth::CUBE_256) {
        out += "5;";
        AppendNumber(out, CubeIndex(colour));
    } else {
        out += "2;";
        AppendNumber(out, colour.r);
        out += ';';
        AppendNumber(out, colour.g);
        out += ';';
        AppendNumber(out, colour.b);
    }
}

void AppendBackground(std::string& out, const Rgb& colour, ColourDepth depth) {
    out += "\x1b[";
    AppendColourParameters(out, colour, depth, ColourLayer::BACKGROUND);
    out += 'm';
}

void AppendColourRow(std::string& out, const Grid& grid, size_t row, const Range& range,
                     ColourDepth depth) {
    std::optional<Rgb> current;  // the terminal's own colours at the row's start
    bool coloured = false;
    for (size_t column = 0; column < grid.columns; ++column) {
        std::optional<Rgb> colour = CellColour(grid.at(row, column), range);
        // Reduced before the comparison, so that different palette colours with one cube colour
        // share a sequence. Reducing again in CubeIndex changes nothing: level 175 gives step 3
        // again.
        if (colour) colour = ShownColour(*colour, depth);
        if (colour != current) {
            if (colour) {
                AppendBackground(out, *colour, depth);
                coloured = true;
            } else {
                out += kOwnBackground;
            }
            current = colour;
        }
        out.append(kColourCellWidth, ' ');
    }
    if (coloured) out += kResetColours;
}

}  // namespace vz::heatmap
