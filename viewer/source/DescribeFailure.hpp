#pragma once

#include <exception>
#include <string>

namespace vz::heatmap {

// One line, without the program's name, saying what failed: a failed transfer becomes the
// device that stopped answering, a request it did not take names it, everything else is its
// own text.
std::string DescribeFailure(const std::exception& failure, const std::string& device);

}  // namespace vz::heatmap
