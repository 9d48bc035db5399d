#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>
#include <string>

// The sensor's line, fixed: 460800 baud 8N1, no flow control, reads that wait a tenth of a
// second.
constexpr const char* kSensorDevice = "/dev/ttyACM0";
constexpr int32_t kSensorTimeoutMs = 150;

// Opens device with the sensor's settings and runs the poll loop on it.
void RunViewer(const std::string& device, std::ostream& out,
               std::optional<uint64_t> frameLimit = std::nullopt);

// One line, without the program's name, saying what failed: a failed transfer becomes the
// device that stopped answering, everything else its own text.
std::string DescribeFailure(const std::exception& failure, const std::string& device);
