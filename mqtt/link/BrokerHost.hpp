#pragma once

#include <string>
#include <vector>

namespace vz::heatmap {

// What a broker's host resolves to: its addresses as numeric hosts, in the resolver's order
// and each once (a numeric host is its own one address), or why there are none.
struct ResolvedHost {
    std::vector<std::string> addresses;
    std::string failure;  // "lookup failed: name or service not known"; empty when resolved
};

ResolvedHost ResolveBrokerHost(const std::string& host);

// True for "127.0.0.1" or "::1", false for a name that must be looked up.
bool IsNumericHost(const std::string& host);

}  // namespace vz::heatmap
