#pragma once

#include <Tavrel/Ports.hpp>
#include <string>
#include <vector>

namespace vz::heatmap {

// The ports as a table with the header "PATH  VID:PID  MANUFACTURER  PRODUCT  SERIAL", one
// line per port, columns two blanks apart and aligned (counted in characters, not bytes), no
// blanks at a line's end. A field the port does not have shows as "-". Control characters,
// bidirectional overrides and bytes outside valid UTF-8 show escaped ("\x1b", "\u009b"), so
// that a device naming itself can never drive the terminal.
std::string FormatPortTable(const std::vector<vz::Tavrel::PortInfo>& ports);

}  // namespace vz::heatmap
