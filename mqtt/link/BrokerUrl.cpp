/*
 * Splits a broker URL into scheme, host, port and path, and puts host and port back together for
 * messages. The scheme sets TLS and the default port first, so a port given in the text replaces
 * that default. What follows the first slash is cut off before the host is parsed.
 */
#include "mqtt/link/BrokerUrl.hpp"

#include "util/StrictNumbers.hpp"

namespace vz::heatmap {

namespace {

// HOST[:PORT] into address; false when it is not one.
bool TakeHostAndPort(const std::string& authority, BrokerAddress& address) {
    size_t hostEnd = authority.rfind(':');
    std::string host = authority.substr(0, hostEnd);
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        // For "[::1]:1883", close is 4 and hostEnd 5, the colon before the port; for "[::1]" it is
        // npos, as the last colon found above lies inside the address.
        hostEnd = close + 1 == authority.size() ? std::string::npos : close + 1;
        if (hostEnd != std::string::npos && authority[hostEnd] != ':') return false;
    }
    if (host.empty() || host.find_first_of("[]@") != std::string::npos) return false;
    address.host = host;
    if (hostEnd == std::string::npos) return true;
    const std::optional<uint16_t> port = ParsePort(authority.substr(hostEnd + 1));
    if (!port) return false;
    address.port = *port;
    return true;
}

}  // namespace

std::optional<BrokerUrl> ParseBrokerUrl(const std::string& text) {
    BrokerUrl url;
    std::string rest;
    if (text.rfind("mqtt://", 0) == 0) {
        rest = text.substr(7);
    } else if (text.rfind("mqtts://", 0) == 0) {
        rest = text.substr(8);
        url.address.tls = true;
        url.address.port = kMqttsPort;
    } else {
        return std::nullopt;
    }
    const size_t slash = rest.find('/');
    // Later slashes stay in the path: "host/a/b" gives "a/b".
    if (slash != std::string::npos) url.path = rest.substr(slash + 1);
    if (!TakeHostAndPort(rest.substr(0, slash), url.address)) return std::nullopt;
    return url;
}

std::string NameOf(const BrokerAddress& address) {
    const bool bracketed = address.host.find(':') != std::string::npos;
    return (bracketed ? "[" + address.host + "]" : address.host) + ":" +
           std::to_string(address.port);
}

}  // namespace vz::heatmap
