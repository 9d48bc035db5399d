#pragma once

#include "viewer/term/ColourRows.hpp"
#include "viewer/term/GridRows.hpp"

namespace vz::heatmap {

// How --color asks for colour.
enum class ColourMode { AUTO, ALWAYS, NEVER };

// Whether cells are coloured. auto: only in the live view, on a terminal that has at least 8
// colours (terminfo's count; negative when it has none), and only while noColour (the value of
// NO_COLOR, null when unset) is unset or empty. always and never are what they say.
bool WantsColour(ColourMode mode, bool live, int terminalColours, const char* noColour);

// 24-bit where colourTerm (the value of COLORTERM, null when unset) is "truecolor" or "24bit",
// the 256-colour cube otherwise.
ColourDepth DepthFor(const char* colourTerm);

// The look of the cells for mode, in the live view or not, from NO_COLOR and COLORTERM in the
// environment.
CellLook LookFor(ColourMode mode, bool live, int terminalColours);

}  // namespace vz::heatmap
