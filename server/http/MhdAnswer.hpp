#pragma once

#include <microhttpd.h>

#include "server/http/HttpAnswer.hpp"

namespace vz::heatmap {

// Gives response what every answer carries (the headers that keep browsers from caching,
// sniffing or passing the address on, and the end of the connection after it) and queues it
// on connection with status; the response is the connection's from then on.
MHD_Result QueueResponse(MHD_Connection* connection, MHD_Response* response, int status,
                         const HttpAnswer& answer);

// Queues answer, whose body is shared, not copied, until it has gone out.
MHD_Result QueueAnswer(MHD_Connection* connection, const HttpAnswer& answer);

}  // namespace vz::heatmap
