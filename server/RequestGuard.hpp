#pragma once

#include <httplib.h>

namespace vz::heatmap {

// Looks at every request before it is routed and refuses, changing nothing, one that names
// another host (403: a rebound DNS name), uses a method other than GET and HEAD (405), carries
// a body (413) or has ".." in its path (400). Handled when refused.
httplib::Server::HandlerResponse GuardRequest(const httplib::Request& request,
                                              httplib::Response& response);

// Gives an error response of the library's own (one without a text) its status and a one-line
// text. Its 400 means a header line longer than it takes when the request line itself was
// read (431), or a method it does not know (405).
void DescribeError(const httplib::Request& request, httplib::Response& response);

}  // namespace vz::heatmap
