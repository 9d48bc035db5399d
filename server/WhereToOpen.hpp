#pragma once

#include <string>
#include <vector>

#include "server/http/ServeAddress.hpp"

namespace vz::heatmap {

// 0.0.0.0 or ::, which listen on every address of this machine (:: on IPv4 ones too).
bool IsEveryAddress(const ServeAddress& address);

// This machine's addresses that serve at address, as IP literals: those of interfaces that are
// up, IPv4 ones first, and for :: the IPv6 ones too (but link-local ones, which a URL cannot
// name without the interface).
std::vector<std::string> AddressesServedAt(const ServeAddress& address);

// Where to open the page, for the line heatmap prints: "http://127.0.0.1:8080/"; for a
// wildcard, the URL of each of the machine's addresses given, and "(every IPv4 address of this
// machine)" or "(every address of this machine)", since an address that comes later is served
// too.
std::string WhereToOpen(const ServeAddress& address, const std::vector<std::string>& machine);

}  // namespace vz::heatmap
