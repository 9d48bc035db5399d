#pragma once

#include <microhttpd.h>

#include "server/EventStreams.hpp"

namespace vz::heatmap {

// Answers GET /frames on connection: a Server-Sent Events stream (see EventStreams), which
// ends with the connection; 503 when kMaxStreams are open already.
MHD_Result QueueEventStream(MHD_Connection* connection, EventStreams& streams,
                            const std::string& sensor = "");

}  // namespace vz::heatmap
