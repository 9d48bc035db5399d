/*
 * Refuses requests the server does not serve and words every error answer. GuardRequest runs
 * before routing and either handles the request with a refusal or lets it through untouched;
 * DescribeError gives the library's own errors a clearer status and text. Both end in Refuse, so a
 * status reads the same whichever of them gave it.
 */
#include "server/RequestGuard.hpp"

#include <algorithm>
#include <cctype>

#include "server/HostCheck.hpp"
#include "server/TextAnswer.hpp"

namespace vz::heatmap {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

namespace {

constexpr const char* kAllowedMethods = "GET, HEAD";

bool IsServedMethod(const std::string& method) {
    return method == "GET" || method == "HEAD";
}

// A method name as the request line has it (upper-case letters), not a garbled line.
bool LooksLikeMethod(const std::string& method) {
    // The check for empty is needed because all_of holds for an empty range.
    return !method.empty() && std::all_of(method.begin(), method.end(),
                                          [](unsigned char c) { return std::isupper(c) != 0; });
}

// Judged by the headers alone, before any body is read: any Transfer-Encoding counts, and so does
// any Content-Length other than exactly "0".
bool HasBody(const Request& request) {
    if (request.has_header("Transfer-Encoding")) return true;
    return request.has_header("Content-Length") &&
           request.get_header_value("Content-Length") != "0";
}

// The first check that fails decides: a POST with a body to a foreign host gets 403, not 405 or
// 413. A missing or repeated Host header is refused as well. 0 means let by.
int RefusalOf(const Request& request) {
    if (request.get_header_value_count("Host") != 1 ||
        !IsServedHost(request.get_header_value("Host"))) {
        return 403;
    }
    if (!IsServedMethod(request.method)) return 405;
    if (HasBody(request)) return 413;
    if (request.path.find("..") != std::string::npos) return 400;
    return 0;
}

const char* TextOf(int status) {
    switch (status) {
        case 400:
            return "bad request";
        case 403:
            return "only requests for an IP address or localhost are served";
        case 404:
            return "no such page; the picture is at /";
        case 405:
            return "only GET and HEAD are served";
        case 413:
            return "requests with a body are not served";
        case 414:
            return "the URL is longer than 8 KiB";
        case 431:
            return "a header line is longer than 8 KiB";
        default:
            return "the request failed";
    }
}

void Refuse(Response& response, int status) {
    if (status == 405) response.set_header("Allow", kAllowedMethods);
    AnswerWithText(response, status, TextOf(status));
}

}  // namespace

HandlerResponse GuardRequest(const Request& request, Response& response) {
    const int refusal = RefusalOf(request);
    if (refusal == 0) return HandlerResponse::Unhandled;
    Refuse(response, refusal);
    return HandlerResponse::Handled;
}

void DescribeError(const Request& request, Response& response) {
    if (!response.body.empty()) return;  // a refusal of ours, already described
    int status = response.status;
    // For example, a 400 for POST becomes 405, and one for GET with a path already read becomes
    // 431. A garbled method, or GET without a path, stays 400.
    if (status == 400 && LooksLikeMethod(request.method)) {
        if (!IsServedMethod(request.method)) {
            status = 405;
        } else if (!request.path.empty()) {
            status = 431;
        }
    }
    Refuse(response, status);
}

}  // namespace vz::heatmap
