/*
 * Each lookup walks a request's list from front to back, so the first of several equal names wins.
 * Header names match in any case, argument names only exactly. Values are returned as copies,
 * which may outlive the request.
 */
#include "server/http/HttpRequest.hpp"

#include <strings.h>

namespace vz::heatmap {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

size_t HeaderCount(const HttpRequest& request, const std::string& name) {
    size_t count = 0;
    for (const auto& [key, value] : request.headers)
        count += SameName(key, name) ? 1 : 0;
    return count;
}

// Nothing means no such header; a header sent with an empty value gives "".
std::optional<std::string> HeaderValue(const HttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (SameName(key, name)) return value;
    }
    return std::nullopt;
}

std::vector<std::string> HeaderValues(const HttpRequest& request, const std::string& name) {
    std::vector<std::string> values;
    for (const auto& [key, value] : request.headers) {
        if (SameName(key, name)) values.push_back(value);
    }
    return values;
}

size_t ArgumentCount(const HttpRequest& request, const std::string& name) {
    size_t count = 0;
    for (const auto& [key, value] : request.arguments)
        count += key == name ? 1 : 0;
    return count;
}

std::string ArgumentValue(const HttpRequest& request, const std::string& name) {
    for (const auto& [key, value] : request.arguments) {
        // "?a", "?a=" and a query without a all give ""; ArgumentCount tells the last from the
        // others.
        if (key == name) return value.value_or("");
    }
    return "";
}

}  // namespace vz::heatmap
