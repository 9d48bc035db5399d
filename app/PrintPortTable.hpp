#pragma once

#include <ostream>

namespace vz::heatmap {

// heatmap --list-ports: the serial ports of this machine as tavrel-ports shows them, on out.
// Nothing is opened. Throws when out fails.
void PrintPortTable(std::ostream& out);

}  // namespace vz::heatmap
