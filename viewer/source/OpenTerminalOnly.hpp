#pragma once

#include <string>

#include <Tavrel/SerialPort.hpp>

namespace vz::heatmap {

// Opens port on device, but refuses a device that is not a terminal (a regular file, a FIFO)
// before anything is written to it: the request would overwrite the file or echo back.
// A device that cannot be opened at all is left to the port's own error.
void OpenTerminalOnly(vz::Tavrel::SerialPort& port, const std::string& device);

}  // namespace vz::heatmap
