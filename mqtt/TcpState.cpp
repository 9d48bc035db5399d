/*
 * Asks the kernel twice how a socket's connection ended: first for its pending error, then for its
 * TCP state, because reading SO_ERROR also clears it and the state still shows the end afterwards.
 */
#include "mqtt/TcpState.hpp"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cctype>
#include <cstring>

namespace vz::heatmap {

std::optional<std::string> TcpConnectionEnded(int socket) {
    if (socket < 0) return std::nullopt;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error != 0) {
        std::string reason = std::strerror(error);
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        return reason;
    }
    tcp_info info{};
    size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    // The error itself went to the library's first write, which took it for a retry.
    if (info.tcpi_state == TCP_CLOSE) return "could not connect";
    // CLOSE_WAIT: the peer has sent its end of stream, but this side has not closed yet.
    if (info.tcpi_state == TCP_CLOSE_WAIT) return "the broker closed the connection";
    return std::nullopt;
}

}  // namespace vz::heatmap
