#pragma once

#include <httplib.h>

#include <cstdint>

namespace vz::heatmap {

// The socket of the connection that request came on, or -1. The library does not hand it to a
// handler; the event streams' writer needs it, so it is found among the process's descriptors
// by the connection's two ends (address and port of each), which no other open connection
// shares. Valid while the request is being answered.
int SocketOfConnection(const httplib::Request& request);

// Shuts (as shutdown(2) does with how) every connection of this process whose own end has
// this port: the connections accepted by a server listening on it.
void ShutDownConnections(uint16_t port, int how);

}  // namespace vz::heatmap
