#pragma once

#include <microhttpd.h>

#include "server/http/Site.hpp"

namespace vz::heatmap {

// Queues stream on connection: its header, then its socket handed to stream.start until it
// ends, and the connection with it.
MHD_Result QueueEventStream(MHD_Connection* connection, const EventStreamAnswer& stream);

}  // namespace vz::heatmap
