/*
 * Turns the text of a listening address into a host and port, and those back into text. Both
 * directions let inet_pton decide what an IPv6 address is, so the brackets taken off in parsing
 * come back in HostPortOf and UrlOf.
 */
#include "server/http/ServeAddress.hpp"

#include <arpa/inet.h>

#include "util/StrictNumbers.hpp"

namespace vz::heatmap {

namespace {

bool IsIpv6(const std::string& text) {
    in6_addr address{};
    return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

}  // namespace

bool IsIpLiteral(const std::string& text) {
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 || IsIpv6(text);
}

std::optional<ServeAddress> ParseServeAddress(const std::string& text) {
    ServeAddress address;
    // The last colon, as an IPv6 address has its own: "[::1]:8080" splits into "[::1]" and "8080".
    const size_t colon = text.rfind(':');
    std::string host = colon == std::string::npos ? kDefaultServeHost : text.substr(0, colon);
    const bool bracketed = host.size() >= 2 && host.front() == '[' && host.back() == ']';
    if (bracketed) host = host.substr(1, host.size() - 2);
    // A bare IPv6 address would be ambiguous with its port, so it must come in brackets.
    if (bracketed ? !IsIpv6(host) : (!IsIpLiteral(host) || IsIpv6(host))) return std::nullopt;
    // Without a colon the whole text is the port. ":8080" never gets here: its empty host is no
    // literal.
    const std::optional<uint16_t> port =
        ParsePort(colon == std::string::npos ? text : text.substr(colon + 1));
    if (!port) return std::nullopt;
    address.host = host;
    address.port = *port;
    return address;
}

std::string HostPortOf(const ServeAddress& address) {
    const std::string& host = address.host;
    return (IsIpv6(host) ? "[" + host + "]" : host) + ":" + std::to_string(address.port);
}

std::string UrlOf(const ServeAddress& address) {
    return "http://" + HostPortOf(address) + "/";
}

}  // namespace vz::heatmap
