#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "mqtt/link/BrokerUrl.hpp"
#include "mqtt/link/TlsContext.hpp"
#include "util/UniqueFd.hpp"

namespace vz::heatmap {

using SteadyTime = std::chrono::steady_clock::time_point;

// Waits until fd is ready for events, the wake descriptor is readable or the time is up.
enum class Readiness { READY, WOKEN, LATE };
Readiness AwaitReady(int fd, short events, int wakeFd, SteadyTime until);

// Why a connection to the broker failed or ended; tls when TLS refused it (a certificate that
// does not verify, one the broker wants and did not get, TLS where there is none); broker when
// the broker broke the protocol (no CONNACK in time, a packet that is not one or too large).
struct LinkFault {
    std::string reason;
    bool tls = false;
    bool broker = false;
};

// Whether the broker's port, which closed a plain connection before its CONNACK, speaks TLS:
// a handshake that verifies nothing, for at most a moment.
bool SpeaksTls(const BrokerAddress& address, int wakeFd);

// The connection to the broker itself: TCP to the first of its addresses that takes it, and
// TLS on it when a context is given. Its socket does not block: reads and writes do what they
// can now.
class BrokerLink {
public:
    BrokerLink() = default;
    ~BrokerLink();
    BrokerLink(const BrokerLink&) = delete;
    BrokerLink& operator=(const BrokerLink&) = delete;

    // Tries the broker's addresses in turn, then shakes hands in TLS with tls; gives up at
    // once when the wake descriptor is readable. The fault, or nothing when connected.
    std::optional<LinkFault> Open(const BrokerAddress& address, const TlsContext* tls, int wakeFd,
                                  SteadyTime handshakeBy);

    enum class Io { MOVED, AGAIN, CLOSED, FAILED };
    Io Read(char* into, size_t size, size_t& got);
    Io Write(const char* from, size_t size, size_t& put);
    // What a read or write waits for (TLS may need to write to read, and the other way).
    short Awaited() const { return awaited_; }
    // After CLOSED or FAILED: what happened.
    const LinkFault& fault() const { return fault_; }
    int fd() const { return socket_.get(); }
    // Ends the connection as cleanly as it can without waiting.
    void Close();

private:
    std::optional<LinkFault> ConnectTcp(const BrokerAddress& address, int wakeFd);
    std::optional<LinkFault> Handshake(const TlsContext& tls, const std::string& host, int wakeFd,
                                       SteadyTime until);
    Io TlsOutcome(int result, size_t& moved);

    UniqueFd socket_;
    SSL* session_ = nullptr;
    short awaited_ = 0;
    LinkFault fault_;
};

}  // namespace vz::heatmap
