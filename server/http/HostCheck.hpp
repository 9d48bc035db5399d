#pragma once

#include <string>

namespace vz::heatmap {

// A Host header that names this machine the way a page of ours is reached: an IP address
// literal or "localhost", with or without a port. Anything else (a DNS name) could be a name
// rebound by someone else's page to reach ours, so it is refused.
bool IsServedHost(const std::string& host);

}  // namespace vz::heatmap
