#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vz::heatmap {

// A request as the routes see it, taken from the HTTP library once its head has arrived.
struct HttpRequest {
    std::string method;
    std::string path;  // decoded, without the query
    std::string version;
    size_t urlBytes = 0;       // the request target as sent, query included
    bool nulInTarget = false;  // a NUL in it, as sent or as %00, which a C string would cut at
    size_t headBytes = 0;      // the whole head as sent
    std::vector<std::pair<std::string, std::string>> headers;
    // The query's arguments, decoded; a name without "=" has no value.
    std::vector<std::pair<std::string, std::optional<std::string>>> arguments;
};

// How many headers of that name (in any case) the request has, and the first one's value.
size_t HeaderCount(const HttpRequest& request, const std::string& name);
std::optional<std::string> HeaderValue(const HttpRequest& request, const std::string& name);

// Every value of the headers of that name, in order.
std::vector<std::string> HeaderValues(const HttpRequest& request, const std::string& name);

// How many arguments of that name the query has, and the first one's value ("" for none).
size_t ArgumentCount(const HttpRequest& request, const std::string& name);
std::string ArgumentValue(const HttpRequest& request, const std::string& name);

}  // namespace vz::heatmap
