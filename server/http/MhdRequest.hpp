#pragma once

#include <microhttpd.h>

#include "server/http/HttpRequest.hpp"

namespace vz::heatmap {

// The request whose head has arrived on connection, as the library hands it to the handler;
// urlBytes is its target's length as sent.
HttpRequest RequestOf(MHD_Connection* connection, const char* method, const char* path,
                      const char* version, size_t urlBytes);

}  // namespace vz::heatmap
