#pragma once

#include "server/http/ServeAddress.hpp"
#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// A non-blocking socket listening on address. SO_REUSEADDR, so that a restart finds its port
// free at once, but not SO_REUSEPORT, which would let a second heatmap share the port
// unnoticed. Its small send buffer passes to every connection accepted. Throws
// std::runtime_error "cannot serve on ADDR:PORT: reason".
UniqueFd ListenOn(const ServeAddress& address);

}  // namespace vz::heatmap
