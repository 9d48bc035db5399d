/*
 * Wraps getaddrinfo for two uses: telling a numeric host from a name, and listing a name's
 * addresses as text. Both go through Lookup, whose result frees itself, and a failed lookup is a
 * null list with the code in error.
 */
#include "mqtt/link/BrokerHost.hpp"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace vz::heatmap {

namespace {

using AddressList = std::unique_ptr<addrinfo, decltype(&freeaddrinfo)>;

AddressList Lookup(const std::string& host, int flags, int& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo would list an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags;
    addrinfo* found = nullptr;
    error = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    return AddressList(error == 0 ? found : nullptr, freeaddrinfo);
}

std::string LowerFirst(std::string text) {
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

bool IsNumericHost(const std::string& host) {
    int error = 0;
    // With AI_NUMERICHOST the resolver is not asked, so this does not wait for the network.
    return Lookup(host, AI_NUMERICHOST, error) != nullptr;
}

ResolvedHost ResolveBrokerHost(const std::string& host) {
    int error = 0;
    const AddressList found = Lookup(host, 0, error);
    if (!found) return {{}, "lookup failed: " + LowerFirst(gai_strerror(error))};
    ResolvedHost resolved;
    for (const addrinfo* at = found.get(); at != nullptr; at = at->ai_next) {
        char numeric[NI_MAXHOST];
        // An address that cannot be written as a number is skipped; if none is left, the failure
        // below says so.
        if (getnameinfo(at->ai_addr, at->ai_addrlen, numeric, sizeof numeric, nullptr, 0,
                        NI_NUMERICHOST) != 0) {
            continue;
        }
        auto& addresses = resolved.addresses;
        // A linear search keeps the resolver's order, which a set would lose.
        if (std::find(addresses.begin(), addresses.end(), numeric) == addresses.end())
            addresses.emplace_back(numeric);
    }
    if (resolved.addresses.empty()) resolved.failure = "lookup failed: no address";
    return resolved;
}

}  // namespace vz::heatmap
