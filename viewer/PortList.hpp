#pragma once

#include <ostream>

// heatmap --list-ports: the serial ports of this machine as tavrel-ports shows them, on out.
// Nothing is opened. Throws when out fails.
void PrintPortTable(std::ostream& out);
