#pragma once

#include <cstdint>

#include <Tavrel/SerialPort.hpp>
#include "viewer/sensor/SensorModel.hpp"

namespace vz::heatmap {

// Gives a CLOSED port the sensor's line (kSensor.line: 8N1, no flow control, no echo, reads
// that wait its timeout), at another speed in baud if asked.
void ApplySensorSettings(vz::Tavrel::SerialPort& port, uint32_t baud = kSensor.line.baud);

}  // namespace vz::heatmap
