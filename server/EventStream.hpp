#pragma once

#include <httplib.h>

#include "server/EventStreams.hpp"

namespace vz::heatmap {

// Answers GET /frames: a Server-Sent Events stream (see EventStreams) on this connection,
// which ends with it; 503 when kMaxStreams are open already.
void ServeEventStream(EventStreams& streams, const httplib::Request& request,
                      httplib::Response& response);

}  // namespace vz::heatmap
