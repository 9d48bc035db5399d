#pragma once

#include <optional>

#include "server/http/HttpAnswer.hpp"
#include "server/http/HttpRequest.hpp"

namespace vz::heatmap {

// Looks at every request before it is routed and refuses, changing nothing, one whose URL is
// over 8 KiB (414), that has a header line over 8 KiB or a head over 16 KiB or 100 lines (431),
// that names another host (403: a rebound DNS name), uses a method other than GET and HEAD
// (405), carries a body (413) or has ".." in its path (400). Nothing for a request it lets by.
std::optional<HttpAnswer> GuardRequest(const HttpRequest& request);

}  // namespace vz::heatmap
