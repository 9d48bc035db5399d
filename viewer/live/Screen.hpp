#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "viewer/live/Terminfo.hpp"

namespace vz::heatmap {

// The terminal's size in character cells; 0 where it is not known (nothing is cut then).
struct TerminalSize {
    size_t rows = 0, columns = 0;
    bool operator==(const TerminalSize& other) const {
        return rows == other.rows && columns == other.columns;
    }
    bool operator!=(const TerminalSize& other) const { return !(*this == other); }
};
TerminalSize TerminalSizeOf(int fd);

// Appends line, cut to columns visible cells (0: not cut): a UTF-8 character takes one cell,
// a CSI sequence ("\e[...m") none and is kept even where the characters around it are cut, so
// that a row's colours are always reset. Returns the cells appended.
size_t AppendClipped(std::string& out, const std::string& line, size_t columns);

// One frame of the live view in place: the cursor home, then each line over what was there,
// the rest of each line and of the screen below cleared. Lines that do not fit are left out,
// so that the terminal never scrolls.
void ComposeScreen(std::string& out, const std::vector<std::string>& lines, TerminalSize size,
                   const TerminalCapabilities& caps);

}  // namespace vz::heatmap
