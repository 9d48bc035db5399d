#include "Routes.hpp"

#include "EventStream.hpp"

using httplib::Request;
using httplib::Response;

namespace {

// The page runs only its own inline code and talks only to this server.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "connect-src 'self'; img-src 'self' data: blob:; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

constexpr const char* kNoFrameYet = "503 no frame yet\n";

void NoFrameYet(Response& response) {
    response.status = 503;
    response.set_content(kNoFrameYet, "text/plain; charset=utf-8");
}

void ServeLatestJson(const FrameHub& hub, Response& response) {
    const FramePtr latest = hub.Latest();
    if (!latest) return NoFrameYet(response);
    response.set_content(latest->json, "application/json");
}

}  // namespace

void AddRoutes(httplib::Server& server, FrameHub& hub, const ServeSettings& settings) {
    server.Get("/", [page = PageFor(settings.picture)](const Request&, Response& response) {
        response.set_header("Content-Security-Policy", kPagePolicy);
        response.set_content(page, "text/html; charset=utf-8");
    });
    server.Get("/frames",
               [&hub](const Request&, Response& response) { ServeEventStream(hub, response); });
    server.Get("/frame.json",
               [&hub](const Request&, Response& response) { ServeLatestJson(hub, response); });
}
