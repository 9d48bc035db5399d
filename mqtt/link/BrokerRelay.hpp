#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "mqtt/link/BrokerLink.hpp"
#include "mqtt/link/IncomingCheck.hpp"
#include "mqtt/link/TlsContext.hpp"
#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// What the relay needs of the broker's settings.
struct RelaySettings {
    BrokerAddress address;
    TlsFiles tls;  // with address.tls
    uint64_t largestPacket = 0;
};

// Stands between the MQTT library and the broker, since the library reads whatever length a
// packet claims into memory and has no bound for it. The library connects to a Unix socket of
// the relay's, one connection at a time; the relay makes the connection to the broker (TCP,
// and TLS when asked), copies both ways, and checks what the broker sends before the library
// sees it (IncomingCheck): a packet that is not a CONNACK first, or one over the largest, ends
// the connection unread, as does a broker that sends no CONNACK within 5 s. It tells why each
// connection ended.
class BrokerRelay {
public:
    // Throws std::runtime_error when a TLS file cannot be read.
    explicit BrokerRelay(const RelaySettings& settings);
    ~BrokerRelay();
    BrokerRelay(const BrokerRelay&) = delete;
    BrokerRelay& operator=(const BrokerRelay&) = delete;

    // The path of a socket to connect the library to, its next connection to the broker; the
    // one before it has ended. Throws std::runtime_error when the socket cannot be made.
    std::string Listen();
    // Once the library is connected to it, the path goes, so that nothing else can be.
    void Unlisten();
    // Why the last connection ended, when the relay knows; taken once.
    std::optional<LinkFault> TakeFault();
    // Lets what the library wrote reach the broker, then ends the connection and the thread.
    void Stop();

private:
    void Serve(UniqueFd listener);
    UniqueFd AcceptLibrary(const UniqueFd& listener);
    void Relay(int library, BrokerLink& broker);
    void Finish(int library, BrokerLink& broker, std::string& toLibrary, std::string& toBroker);
    void NoteFault(LinkFault fault);
    LinkFault Explained(LinkFault fault, const IncomingCheck& check) const;

    RelaySettings settings_;
    std::unique_ptr<TlsContext> tls_;
    UniqueFd wakeRead_, wakeWrite_;
    std::string folder_, path_;
    std::mutex mutex_;
    std::optional<LinkFault> fault_;
    std::thread thread_;
};

}  // namespace vz::heatmap
