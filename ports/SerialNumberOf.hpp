#pragma once

#include <string>
#include <vector>

#include <Tavrel/Ports.hpp>

namespace vz::heatmap {

// The USB serial number of the port at device (its /dev path, or a link to it such as
// /dev/serial/by-id/...) among ports; empty when it is none of them or has none.
std::string SerialNumberOf(const std::string& device,
                           const std::vector<vz::Tavrel::PortInfo>& ports);

}  // namespace vz::heatmap
