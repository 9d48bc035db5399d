#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "mqtt/BrokerStatus.hpp"
#include "mqtt/IntakeCap.hpp"
#include "mqtt/link/BrokerUrl.hpp"
#include "mqtt/link/IncomingCheck.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// How to reach a broker and who to be there. The password never comes from the command line.
struct BrokerSettings {
    BrokerAddress address;
    std::string user;      // empty: anonymous
    std::string password;  // from MQTT_PASSWORD or a password file
    std::string caFile;    // empty: the system's certificate authorities (with mqtts)
    std::string certFile;  // a client certificate, with keyFile
    std::string keyFile;
    uint64_t largestPacket = kDefaultMaxPacket;  // a larger one from the broker ends the connection
    BrokerStatus* status = nullptr;              // told of each change of the connection (optional)
};

// What --publish sends, and where.
struct PublishSettings {
    BrokerSettings broker;
    std::string prefix;                          // topics are PREFIX/frame, PREFIX/state, ...
    std::chrono::seconds imageEvery{1};          // 0: no image
    PictureSettings picture;                     // how PREFIX/image is painted
    std::optional<std::string> discoveryPrefix;  // Home Assistant's, when asked for
    std::string deviceName;                      // the device's name in Home Assistant
    std::string version;                         // the software version it shows
    bool people = false;                         // the detector's figures too (--detect)
    bool door = false;                           // ...and a door's totals (--door)
};

// What --subscribe reads.
struct SubscribeSettings {
    BrokerSettings broker;
    std::string prefix;  // frames from PREFIX/frame, the publisher's state from PREFIX/availability
    double maxFps = kDefaultMaxFps;  // frames taken a second at most; the rest are dropped
};

}  // namespace vz::heatmap
