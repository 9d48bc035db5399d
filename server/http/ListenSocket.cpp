#include "server/http/ListenSocket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vz::heatmap {

namespace {

// What the kernel may hold unsent for one client (it doubles the figure), instead of the
// megabytes it would grow to for a stalled one: a few dozen frames, besides its queue.
constexpr int kSendBufferBytes = 64 * 1024;
constexpr int kBacklog = 128;

// The socket address of an IP literal (ParseServeAddress has checked it).
sockaddr_storage SocketAddressOf(const ServeAddress& address, socklen_t& length) {
    sockaddr_storage any{};
    auto& ip4 = reinterpret_cast<sockaddr_in&>(any);
    auto& ip6 = reinterpret_cast<sockaddr_in6&>(any);
    if (inet_pton(AF_INET, address.host.c_str(), &ip4.sin_addr) == 1) {
        ip4.sin_family = AF_INET;
        ip4.sin_port = htons(address.port);
        length = sizeof ip4;
    } else {
        inet_pton(AF_INET6, address.host.c_str(), &ip6.sin6_addr);
        ip6.sin6_family = AF_INET6;
        ip6.sin6_port = htons(address.port);
        length = sizeof ip6;
    }
    return any;
}

[[noreturn]] void CannotServe(const ServeAddress& address) {
    throw std::runtime_error("cannot serve on " + HostPortOf(address) + ": " +
                             std::strerror(errno));
}

}  // namespace

UniqueFd ListenOn(const ServeAddress& address) {
    socklen_t length = 0;
    const sockaddr_storage where = SocketAddressOf(address, length);
    UniqueFd socket(::socket(where.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) CannotServe(address);
    const int on = 1;
    setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(socket.get(), SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
    if (bind(socket.get(), reinterpret_cast<const sockaddr*>(&where), length) != 0 ||
        listen(socket.get(), kBacklog) != 0) {
        CannotServe(address);
    }
    return socket;
}

}  // namespace vz::heatmap
