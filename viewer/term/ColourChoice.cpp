/*
 * Settles the look of the cells from the mode, the terminal and the environment. LookFor reads the
 * two variables and passes their values to WantsColour and DepthFor, which depend on their
 * arguments alone.
 */
#include "viewer/term/ColourChoice.hpp"

#include <cstdlib>
#include <cstring>

namespace vz::heatmap {

namespace {

// The least that terminfo's colour count may be for automatic colour.
constexpr int kFewestColours = 8;

bool Set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

}  // namespace

bool WantsColour(ColourMode mode, bool live, int terminalColours, const char* noColour) {
    switch (mode) {
        case ColourMode::ALWAYS:
            return true;
        case ColourMode::NEVER:
            return false;
        case ColourMode::AUTO:
            break;
    }
    // A negative count, for a terminal without colours, fails the same test as a small one.
    return live && terminalColours >= kFewestColours && !Set(noColour);
}

ColourDepth DepthFor(const char* colourTerm) {
    const bool full = colourTerm != nullptr && (std::strcmp(colourTerm, "truecolor") == 0 ||
                                                std::strcmp(colourTerm, "24bit") == 0);
    return full ? ColourDepth::TRUE_COLOUR : ColourDepth::CUBE_256;
}

CellLook LookFor(ColourMode mode, bool live, int terminalColours) {
    CellLook look;
    look.colour = WantsColour(mode, live, terminalColours, std::getenv("NO_COLOR"));
    // Filled in even when colour is off; AppendGridRow then ignores it.
    look.depth = DepthFor(std::getenv("COLORTERM"));
    return look;
}

}  // namespace vz::heatmap
