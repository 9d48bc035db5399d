#pragma once

#include <microhttpd.h>

#include "server/ServerParts.hpp"

namespace vz::heatmap {

// The HTTP library's server on the listening socket (which it does not own), on a thread of
// its own that holds every connection without a thread each, with parts answering: one
// request per connection, each head within the limits of ServeLimits. Null when it cannot
// start.
MHD_Daemon* StartDaemon(int listening, ServerParts& parts);

}  // namespace vz::heatmap
