#pragma once

#include <string>

#include "util/UniqueFd.hpp"

namespace testing_support {

using namespace vz::heatmap;

// Opens a pseudo-terminal slave the way a client of the simulated sensor does: raw, without
// echo, each read returning as soon as a byte is there.
UniqueFd OpenRawSlave(const std::string& path);

// Writes all of data, as the client sending it.
void SendAll(int fd, const std::string& data);

}  // namespace testing_support
