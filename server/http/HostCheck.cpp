/*
 * A Host value is split by its form alone into name and port, and is let by only if the name is
 * "localhost" in any case or an IP literal. No name is looked up.
 */
#include "server/http/HostCheck.hpp"

#include <algorithm>
#include <cctype>
#include <optional>

#include "server/http/ServeAddress.hpp"

namespace vz::heatmap {

namespace {

bool IsPort(const std::string& text) {
    // An empty port fails, so "localhost:" is refused.
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

bool IsLocalhost(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name == "localhost";
}

// The name in a Host header without its port (and brackets); nothing when the form is wrong.
std::optional<std::string> NameOf(const std::string& host) {
    std::string name, rest;
    if (!host.empty() && host.front() == '[') {
        // "[::1]:8080" gives the name "::1" and the rest ":8080".
        const size_t close = host.find(']');
        if (close == std::string::npos) return std::nullopt;
        name = host.substr(1, close - 1);
        if (name.find(':') == std::string::npos) return std::nullopt;  // brackets hold IPv6
        rest = host.substr(close + 1);
    } else {
        // The first colon ends the name, so a bare "::1" leaves an empty name and the rest "::1",
        // which is refused because ":1" is not a port.
        const size_t colon = host.find(':');
        name = host.substr(0, colon);
        if (colon != std::string::npos) rest = host.substr(colon);
    }
    if (!rest.empty() && (rest[0] != ':' || !IsPort(rest.substr(1)))) return std::nullopt;
    return name;
}

}  // namespace

bool IsServedHost(const std::string& host) {
    const std::optional<std::string> name = NameOf(host);
    return name && (IsLocalhost(*name) || IsIpLiteral(*name));
}

}  // namespace vz::heatmap
