#pragma once

#include <string>

namespace testing_support {

// The start of a terminal's control sequence.
const std::string kEsc = "\x1b[";

// The control that sets a cell's background to the colour r, g, b.
inline std::string TrueColour(int r, int g, int b) {
    return kEsc + "48;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) +
           "m";
}

}  // namespace testing_support
