#pragma once

#include <cstddef>
#include <string>

namespace vz::heatmap {

// What the live view needs of the terminal, from its terminfo entry (through tinfo). A string
// that the terminal lacks is empty; padding marks ("$<5>") are taken out, since the strings are
// written in one piece with the frame.
struct TerminalCapabilities {
    std::string enterScreen;   // smcup: the alternate screen
    std::string leaveScreen;   // rmcup: the main screen back
    std::string hideCursor;    // civis
    std::string showCursor;    // cnorm
    std::string home;          // home, or cup to the first row and column
    std::string clearScreen;   // clear
    std::string clearLineEnd;  // el
    std::string clearBelow;    // ed
    std::string moveTo;        // cup, as terminfo has it: CursorTo fills in the row and column
    int colours = -1;          // colors; negative when it has none
};

// The entry of the terminal named by TERM, set up for descriptor fd. Throws
// std::runtime_error when terminfo has no such entry or the terminal cannot move its cursor
// home.
TerminalCapabilities LoadTerminalCapabilities(int fd);

// moveTo (terminfo's cup) with row and column (from 0) filled in; "" when moveTo is.
std::string CursorTo(const std::string& moveTo, size_t row, size_t column);

// text without terminfo's padding marks.
std::string WithoutPadding(const std::string& text);

}  // namespace vz::heatmap
