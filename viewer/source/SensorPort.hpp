#pragma once

#include <string>

#include <Tavrel/SerialPort.hpp>

namespace vz::heatmap {

// Opens a CLOSED port that has the sensor's settings on device, as every viewer does: for this
// process alone (a second viewer would steal half of each reply), refusing what is not a
// terminal, and with whatever was waiting in the input thrown away, so that the rest of a reply
// to an earlier run's request cannot join the first one.
void OpenSensorPort(vz::Tavrel::SerialPort& port, const std::string& device);

}  // namespace vz::heatmap
