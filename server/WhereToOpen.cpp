/*
 * Works out which URLs to print for a listening address. A specific address gives its own URL; for
 * a wildcard, AddressesServedAt lists the addresses of the machine's interfaces and WhereToOpen
 * turns that list into URLs.
 */
#include "server/WhereToOpen.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace vz::heatmap {

namespace {

bool IsIpv4Wildcard(const std::string& host) {
    return host == "0.0.0.0";
}

// Compares the parsed bytes, since the same address has several spellings: "::" and
// "0:0:0:0:0:0:0:0" both match.
bool IsIpv6Wildcard(const std::string& host) {
    in6_addr address{};
    return inet_pton(AF_INET6, host.c_str(), &address) == 1 && IN6_IS_ADDR_UNSPECIFIED(&address);
}

// The literal of an interface's address, or "" for one that is not to be listed.
std::string LiteralOf(const sockaddr* address, bool ipv6) {
    // Stays empty for other address families and for addresses left out below, which the caller
    // takes as nothing to list.
    char text[INET6_ADDRSTRLEN] = "";
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    } else if (ipv6 && address->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        if (!IN6_IS_ADDR_LINKLOCAL(&ip)) inet_ntop(AF_INET6, &ip, text, sizeof text);
    }
    return text;
}

}  // namespace

bool IsEveryAddress(const ServeAddress& address) {
    return IsIpv4Wildcard(address.host) || IsIpv6Wildcard(address.host);
}

std::vector<std::string> AddressesServedAt(const ServeAddress& address) {
    std::vector<std::string> ipv4, ipv6;
    ifaddrs* interfaces = nullptr;
    // When the interfaces cannot be read the list is empty, and WhereToOpen then prints its
    // closing note alone.
    if (!IsEveryAddress(address) || getifaddrs(&interfaces) != 0) return {};
    for (const ifaddrs* at = interfaces; at != nullptr; at = at->ifa_next) {
        // getifaddrs can give entries without an address, so the null test must come before
        // LiteralOf reads the family.
        if (at->ifa_addr == nullptr || (at->ifa_flags & IFF_UP) == 0) continue;
        const std::string literal = LiteralOf(at->ifa_addr, IsIpv6Wildcard(address.host));
        // Families other than IPv4 and IPv6 also select the ipv6 list, but their empty literal
        // keeps them out of it.
        auto& list = at->ifa_addr->sa_family == AF_INET ? ipv4 : ipv6;
        if (!literal.empty() && std::find(list.begin(), list.end(), literal) == list.end()) {
            list.push_back(literal);
        }
    }
    freeifaddrs(interfaces);
    ipv4.insert(ipv4.end(), ipv6.begin(), ipv6.end());
    return ipv4;
}

std::string WhereToOpen(const ServeAddress& address, const std::vector<std::string>& machine) {
    if (!IsEveryAddress(address)) return UrlOf(address);
    std::string where;
    for (const std::string& host : machine)
        where += UrlOf(ServeAddress{host, address.port}) + " ";
    return where + (IsIpv4Wildcard(address.host) ? "(every IPv4 address of this machine)"
                                                 : "(every address of this machine)");
}

}  // namespace vz::heatmap
