#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>
#include <string>

#include "SensorLine.hpp"
#include "ViewerOptions.hpp"

// The name the viewer's messages begin with.
constexpr const char* kViewerProgram = "heatmap";

// Opens the sensor's port as options say and runs the poll loop on it, drawing on out.
void RunViewer(const ViewerOptions& options, std::ostream& out);

// Opens device with the sensor's settings and runs the poll loop on it.
void RunViewer(const std::string& device, std::ostream& out,
               std::optional<uint64_t> frameLimit = std::nullopt);

// One line, without the program's name, saying what failed: a failed transfer becomes the
// device that stopped answering, everything else its own text.
std::string DescribeFailure(const std::exception& failure, const std::string& device);
