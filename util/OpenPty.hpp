#pragma once

#include <string>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// A new pseudo-terminal: its master, and the path by which its slave is opened.
struct PtyEnds {
    UniqueFd master;
    std::string slavePath;
};

// Opens a master (close-on-exec, not the controlling terminal) with its slave unlocked. Throws
// std::system_error naming the call that failed.
PtyEnds OpenPty();

}  // namespace vz::heatmap
