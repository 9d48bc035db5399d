#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vz::heatmap {

constexpr uint16_t kMqttPort = 1883;
constexpr uint16_t kMqttsPort = 8883;

// Where a broker listens, and whether it is spoken to over TLS.
struct BrokerAddress {
    std::string host;
    uint16_t port = kMqttPort;
    bool tls = false;
};

// A broker's URL taken apart: mqtt://HOST[:PORT] or mqtts://HOST[:PORT] (1883 and 8883 by
// default), an IPv6 address in brackets, and what follows the first "/" behind the host as
// path (without that "/"; empty when there is none).
struct BrokerUrl {
    BrokerAddress address;
    std::string path;
};

// Nothing for a text that is not such a URL: another scheme, no host, a port that is not a
// whole number from 1 to 65535.
std::optional<BrokerUrl> ParseBrokerUrl(const std::string& text);

// "HOST:PORT" as the broker's messages name it ("[::1]:1883" for an IPv6 address).
std::string NameOf(const BrokerAddress& address);

}  // namespace vz::heatmap
