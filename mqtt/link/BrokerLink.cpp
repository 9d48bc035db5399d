/*
 * Opens the connection to the broker and moves bytes over it without blocking. Open resolves the
 * name, tries the addresses until one connects, then shakes hands in TLS if a context was given;
 * its waits, apart from the name lookup, go through AwaitReady, which a readable wake descriptor
 * cuts short. From then on session_ picks the path: plain recv and send when it is null, OpenSSL
 * otherwise, both ending in the same Io results. Open returns its fault, while reads and writes
 * leave theirs in fault_.
 */
#include "mqtt/link/BrokerLink.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "mqtt/link/BrokerHost.hpp"

namespace vz::heatmap {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kConnectTime = 10s;  // for each of the broker's addresses

// "Connection refused" reads as "connection refused" inside a line.
std::string SystemReason(int error) {
    std::string text = std::strerror(error);
    if (!text.empty())
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// A non-blocking connection to one numeric address within kConnectTime; errno tells a failure.
UniqueFd ConnectTo(const std::string& numeric, uint16_t port, int wakeFd, bool& woken) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (getaddrinfo(numeric.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        errno = EINVAL;
        return UniqueFd();
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owned(found, freeaddrinfo);
    UniqueFd fd(socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return fd;
    if (connect(fd.get(), found->ai_addr, found->ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS) return UniqueFd();
    // A connect under way makes the socket writable when it ends, in success or failure alike;
    // SO_ERROR below tells which.
    const Readiness ready = AwaitReady(fd.get(), POLLOUT, wakeFd, Clock::now() + kConnectTime);
    // A stop and a timeout both leave by the branch below, so the caller must look at woken to
    // tell them apart.
    woken = ready == Readiness::WOKEN;
    if (ready != Readiness::READY) {
        errno = ETIMEDOUT;
        return UniqueFd();
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
        errno = error != 0 ? error : errno;
        return UniqueFd();
    }
    return fd;
}

}  // namespace

Readiness AwaitReady(int fd, short events, int wakeFd, SteadyTime until) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return Readiness::LATE;
        pollfd polled[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        // The division above rounds down, hence the 1: with 2.7 ms left, left is 2 and poll waits
        // up to 3 ms, so the time is really up when it returns empty-handed.
        const int count = poll(polled, 2, static_cast<int>(left.count()) + 1);
        // A signal is no result: revents stay 0, and the loop works out the time left afresh.
        if (count < 0 && errno != EINTR) return Readiness::LATE;
        // Looked at before fd, so a stop wins when both are ready.
        if (polled[1].revents != 0) return Readiness::WOKEN;
        // poll also reports POLLERR and POLLHUP unasked, so READY may mean a broken connection;
        // the next call on fd tells.
        if (count > 0 && polled[0].revents != 0) return Readiness::READY;
    }
}

// Probes over a connection of its own, leaving the caller's alone. Any failure, an exception from
// the context included, counts as no TLS.
bool SpeaksTls(const BrokerAddress& address, int wakeFd) {
    try {
        const TlsContext anyCertificate(TlsFiles{"", "", "", false});
        BrokerLink probe;
        return !probe.Open(address, &anyCertificate, wakeFd, Clock::now() + 2s);
    } catch (const std::exception&) {
        return false;
    }
}

// The body runs before the members are destroyed, so the session goes while its socket is still
// open.
BrokerLink::~BrokerLink() {
    if (session_ != nullptr) SSL_free(session_);
}

std::optional<LinkFault> BrokerLink::Open(const BrokerAddress& address, const TlsContext* tls,
                                          int wakeFd, SteadyTime handshakeBy) {
    if (auto fault = ConnectTcp(address, wakeFd)) return fault;
    // Turns off Nagle's algorithm, which can hold a small packet back until earlier data is
    // acknowledged. The link works without this, so the result is not checked.
    const int on = 1;
    setsockopt(socket_.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (tls == nullptr) return std::nullopt;
    // handshakeBy is a point in time, not a duration: what connecting took is already gone from
    // it.
    return Handshake(*tls, address.host, wakeFd, handshakeBy);
}

// Each address of the broker's name in turn, as a blocking client would: one that refuses
// leads to the next. The fault says each address's reason when there are several: "REASON
// (ADDRESS, ...), ...".
std::optional<LinkFault> BrokerLink::ConnectTcp(const BrokerAddress& address, int wakeFd) {
    const ResolvedHost resolved = ResolveBrokerHost(address.host);
    std::vector<std::pair<std::string, std::string>> failures;  // reason, addresses
    for (const std::string& numeric : resolved.addresses) {
        bool woken = false;
        socket_ = ConnectTo(numeric, address.port, wakeFd, woken);
        if (socket_) return std::nullopt;
        const std::string reason = SystemReason(errno);
        if (woken) return LinkFault{"stopped"};
        const auto same = std::find_if(failures.begin(), failures.end(), [&](const auto& failure) {
            return failure.first == reason;
        });
        if (same == failures.end()) {
            failures.emplace_back(reason, numeric);
        } else {
            same->second += ", " + numeric;
        }
    }
    // With one address, failures holds exactly one entry here, since a success or a stop has
    // already returned.
    if (resolved.addresses.size() == 1) return LinkFault{failures.front().first};
    // After a failed lookup there were no addresses to try, so this is the whole message;
    // otherwise it starts empty.
    std::string told = resolved.failure;
    for (const auto& [reason, addresses] : failures)
        told += (told.empty() ? "" : ", ") + reason + " (" + addresses + ")";
    return LinkFault{told};
}

std::optional<LinkFault> BrokerLink::Handshake(const TlsContext& tls, const std::string& host,
                                               int wakeFd, SteadyTime until) {
    session_ = tls.Session(socket_.get(), host);
    if (session_ == nullptr) return LinkFault{"TLS: " + TlsReason(nullptr), true};
    for (;;) {
        // SSL_get_error consults the thread's error queue as well as the result, so an entry left
        // by an earlier call could be taken for this one's. Reads and writes clear it for the same
        // reason.
        ERR_clear_error();
        const int result = SSL_do_handshake(session_);
        if (result == 1) return std::nullopt;
        const int error = SSL_get_error(session_, result);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
                return LinkFault{"the connection was closed during the TLS handshake", true};
            }
            return LinkFault{"TLS: " + TlsReason(session_), true};
        }
        // Either side may have to speak next, so the wait follows what OpenSSL asked for.
        const short events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        const Readiness ready = AwaitReady(socket_.get(), events, wakeFd, until);
        if (ready == Readiness::WOKEN) return LinkFault{"stopped"};
        if (ready == Readiness::LATE) return LinkFault{"no answer to the TLS handshake in 5 s"};
    }
}

BrokerLink::Io BrokerLink::Read(char* into, size_t size, size_t& got) {
    got = 0;
    if (session_ != nullptr) {
        ERR_clear_error();
        // got is passed by reference, so TlsOutcome sees the value after the read whatever the
        // order of evaluation.
        return TlsOutcome(SSL_read_ex(session_, into, size, &got), got);
    }
    awaited_ = POLLIN;
    // size must not be 0: recv would return 0, which is taken below for the broker's close.
    const ssize_t n = recv(socket_.get(), into, size, 0);
    if (n > 0) {
        got = static_cast<size_t>(n);
        return Io::MOVED;
    }
    if (n == 0) {
        fault_ = {"the broker closed the connection"};
        return Io::CLOSED;
    }
    if (errno == EAGAIN || errno == EINTR) return Io::AGAIN;
    fault_ = {SystemReason(errno)};
    return Io::FAILED;
}

BrokerLink::Io BrokerLink::Write(const char* from, size_t size, size_t& put) {
    put = 0;
    if (session_ != nullptr) {
        ERR_clear_error();
        // After AGAIN, OpenSSL expects the same bytes again, so the caller must keep them at the
        // front of its next write.
        return TlsOutcome(SSL_write_ex(session_, from, size, &put), put);
    }
    awaited_ = POLLOUT;
    // By default, sending on a connection the peer has closed raises SIGPIPE, which ends the
    // process; with the flag it is an ordinary EPIPE.
    const ssize_t n = send(socket_.get(), from, size, MSG_NOSIGNAL);
    if (n >= 0) {
        // This may be less than size; the rest stays with the caller.
        put = static_cast<size_t>(n);
        return Io::MOVED;
    }
    if (errno == EAGAIN || errno == EINTR) return Io::AGAIN;
    fault_ = {SystemReason(errno)};
    return Io::FAILED;
}

BrokerLink::Io BrokerLink::TlsOutcome(int result, size_t& moved) {
    if (result == 1) return Io::MOVED;
    moved = 0;
    switch (const int error = SSL_get_error(session_, result)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            awaited_ = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
            return Io::AGAIN;
        // The broker's close_notify, an orderly end.
        case SSL_ERROR_ZERO_RETURN:
            fault_ = {"the broker closed the connection"};
            return Io::CLOSED;
        case SSL_ERROR_SYSCALL:
            // With an empty queue errno decides: 0 is an end of stream without a close_notify,
            // anything else a socket error. A queued error falls through and is told as TLS's.
            if (ERR_peek_error() == 0) {
                fault_ = {errno == 0 ? "the broker closed the connection" : SystemReason(errno)};
                return errno == 0 ? Io::CLOSED : Io::FAILED;
            }
            [[fallthrough]];
        default:
            fault_ = {"TLS: " + TlsReason(session_), true};
            return Io::FAILED;
    }
}

void BrokerLink::Close() {
    // The close_notify has to go out before the socket is shut down. The descriptor itself stays
    // open until the link is destroyed.
    if (session_ != nullptr) {
        ERR_clear_error();
        SSL_shutdown(session_);  // the close_notify, if the socket takes it now
    }
    if (socket_) shutdown(socket_.get(), SHUT_RDWR);
}

}  // namespace vz::heatmap
