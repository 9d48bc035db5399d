#pragma once

#include <cstdint>

#include <Tavrel/SerialPort.hpp>

namespace vz::heatmap {

// The sensor's line, defined once: 460800 baud 8N1, no flow control, no echo, reads that wait
// 150 ms (which the port applies in whole tenths of a second, truncated: one tenth).
constexpr const char* kSensorDevice = "/dev/ttyACM0";
constexpr uint32_t kSensorBaud = 460800;
constexpr int32_t kSensorTimeoutMs = 150;

// Gives a CLOSED port the sensor's settings, at another speed in baud if asked.
void ApplySensorSettings(vz::Tavrel::SerialPort& port, uint32_t baud = kSensorBaud);

}  // namespace vz::heatmap
