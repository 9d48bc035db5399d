/*
 * Checks run in a fixed order and the first that fails decides the answer. RefusalOf gives a
 * number, 0 for a request let by, and Refusal turns it into the answer. The numbers are HTTP
 * statuses, except kHeadTooLarge: it is negative because 431 has two texts to choose from.
 */
#include "server/http/RequestGuard.hpp"

#include "server/http/HostCheck.hpp"
#include "server/http/ServeLimits.hpp"

namespace vz::heatmap {

namespace {

constexpr const char* kAllowedMethods = "GET, HEAD";
constexpr int kHeadTooLarge = -431;  // a status of its own text

bool IsServedMethod(const std::string& method) {
    return method == "GET" || method == "HEAD";
}

bool HasBody(const HttpRequest& request) {
    // Any transfer encoding counts as a body, whatever its length turns out to be.
    if (HeaderCount(request, "Transfer-Encoding") > 0) return true;
    const std::optional<std::string> length = HeaderValue(request, "Content-Length");
    // Compared as text, so "00" counts as a body too.
    return length && *length != "0";
}

bool HasLongHeaderLine(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        if (name.size() + value.size() + 4 > kLongestHeaderLine) return true;  // ": ", CR LF
    }
    return false;
}

// What the HTTP library would refuse on its own were its limits ours.
int SizeRefusalOf(const HttpRequest& request) {
    if (request.urlBytes > kLongestUrl) return 414;
    // Comes before the head's total, so that one overlong line is named as the cause even when it
    // also makes the head too large.
    if (HasLongHeaderLine(request)) return 431;
    if (request.headers.size() > kMostHeadLines || request.headBytes > kLargestHead) {
        return kHeadTooLarge;
    }
    return 0;
}

// Two lengths that differ leave in doubt where the body ends, and so where the next request
// begins (RFC 9110, 8.6).
bool HasDifferingLengths(const HttpRequest& request) {
    const std::vector<std::string> lengths = HeaderValues(request, "Content-Length");
    for (const std::string& length : lengths) {
        // Repeats of "5" pass, "5" and "05" do not. With no lengths the loop never runs, so
        // front() is not called on an empty list.
        if (length != lengths.front()) return true;
    }
    return false;
}

int RefusalOf(const HttpRequest& request) {
    // Any number but 0 is true here, the negative kHeadTooLarge included.
    if (const int refusal = SizeRefusalOf(request)) return refusal;
    if (HasDifferingLengths(request) || request.nulInTarget) return 400;
    const std::optional<std::string> host = HeaderValue(request, "Host");
    // The count must be tested first: without a Host header host is empty, and only the short
    // circuit keeps it from being dereferenced. Two Host headers are refused even when equal.
    if (HeaderCount(request, "Host") != 1 || !IsServedHost(*host)) return 403;
    if (!IsServedMethod(request.method)) return 405;
    // Differing lengths are refused above, so looking at the first one is enough.
    if (HasBody(request)) return 413;
    // Matches anywhere in the decoded path, so "/a..b" is refused as well.
    if (request.path.find("..") != std::string::npos) return 400;
    return 0;
}

HttpAnswer Refusal(int refusal) {
    switch (refusal) {
        case 400:
            return AnswerWithText(400, "bad request");
        case 403:
            return AnswerWithText(403, "only requests for an IP address or localhost are served");
        case 405: {
            HttpAnswer answer = AnswerWithText(405, "only GET and HEAD are served");
            answer.headers.emplace_back("Allow", kAllowedMethods);
            return answer;
        }
        case 413:
            return AnswerWithText(413, "requests with a body are not served");
        case 414:
            return AnswerWithText(414, "the URL is longer than 8 KiB");
        case 431:
            return AnswerWithText(431, "a header line is longer than 8 KiB");
        // Takes kHeadTooLarge, and also any number without a case of its own, so a new refusal
        // needs its case above.
        default:
            return AnswerWithText(431, "the request's head is over 16 KiB or 100 lines");
    }
}

}  // namespace

std::optional<HttpAnswer> GuardRequest(const HttpRequest& request) {
    const int refusal = RefusalOf(request);
    if (refusal == 0) return std::nullopt;
    return Refusal(refusal);
}

}  // namespace vz::heatmap
