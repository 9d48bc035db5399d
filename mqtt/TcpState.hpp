#pragma once

#include <optional>
#include <string>

namespace vz::heatmap {

// Why the TCP connection on socket has failed or been closed by the peer, or nothing while it
// is being made or is up (or there is no socket). The client library does not see a connection
// that failed under its TLS handshake, and would try the handshake again for ever.
std::optional<std::string> TcpConnectionEnded(int socket);

}  // namespace vz::heatmap
