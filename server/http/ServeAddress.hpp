#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vz::heatmap {

// Where --serve listens when only a port is given: this machine alone, so that nothing is
// exposed to the network unless an address is named.
constexpr const char* kDefaultServeHost = "127.0.0.1";

// An IP address literal (IPv6 without its brackets) and a port to listen on.
struct ServeAddress {
    std::string host = kDefaultServeHost;
    uint16_t port = 0;
};

// "PORT", "ADDR:PORT" or "[IPV6]:PORT", with a port from 1 to 65535; nothing for anything else
// (host names included: what is exposed must be visible in the command line).
std::optional<ServeAddress> ParseServeAddress(const std::string& text);

// An IPv4 address in dotted decimal or an IPv6 address, without brackets.
bool IsIpLiteral(const std::string& text);

// "127.0.0.1:8080", with brackets around an IPv6 address.
std::string HostPortOf(const ServeAddress& address);

// "http://127.0.0.1:8080/".
std::string UrlOf(const ServeAddress& address);

}  // namespace vz::heatmap
