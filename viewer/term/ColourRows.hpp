#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "viewer/frame/Grid.hpp"
#include "viewer/frame/Palette.hpp"

namespace vz::heatmap {

// How a terminal is told a background colour: 24-bit ("\e[48;2;R;G;Bm") or the nearest of the
// 6 x 6 x 6 cube of the 256-colour set ("\e[48;5;Nm").
enum class ColourDepth { TRUE_COLOUR, CUBE_256 };

// Back to the terminal's own colours, after a row or before a cell without a reading.
constexpr const char* kOwnBackground = "\x1b[49m";
constexpr const char* kResetColours = "\x1b[0m";

// Each reading is this many cells wide, so that the pixels look square.
constexpr size_t kColourCellWidth = 2;

// The palette is drawn in this many even steps over the range: finer than the eye tells apart
// in a cell, and coarse enough that neighbouring cells of about one temperature share their
// colour, and so their sequence.
constexpr int kColourSteps = 64;

// The colour of a cell's reading: the palette's step nearest to the reading's place in range
// (clamped at both ends); none for NaN.
std::optional<Rgb> CellColour(float reading, const Range& range);

// The number of the cube colour nearest to colour (16 to 231).
uint8_t CubeIndex(const Rgb& colour);
// The colour that the terminal shows for colour at depth: itself, or its cube colour.
Rgb ShownColour(const Rgb& colour, ColourDepth depth);
// Which colour of a cell a sequence sets.
enum class ColourLayer { FOREGROUND, BACKGROUND };
// Appends the parameters of the SGR sequence that set the layer's colour ("48;2;R;G;B",
// "38;5;N"), without the sequence's start and end, so that several can share one sequence.
void AppendColourParameters(std::string& out, const Rgb& colour, ColourDepth depth,
                            ColourLayer layer);
// Appends the sequence that makes colour the background.
void AppendBackground(std::string& out, const Rgb& colour, ColourDepth depth);

// Appends row of grid as cells of two blanks on the palette's colour of each reading over
// range (missing readings in the terminal's own colours). A colour sequence stands only where
// the shown colour changes, the first at the row's first coloured cell; a row that had any
// colour ends with a reset.
void AppendColourRow(std::string& out, const Grid& grid, size_t row, const Range& range,
                     ColourDepth depth);

}  // namespace vz::heatmap
