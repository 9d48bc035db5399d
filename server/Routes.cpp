#include "server/Routes.hpp"

#include <optional>

#include "cli/Numbers.hpp"
#include "server/EventStream.hpp"
#include "server/Page.hpp"
#include "server/TextAnswer.hpp"

namespace vz::heatmap {

using httplib::Request;
using httplib::Response;

namespace {

// The page runs only its own inline code and talks only to this server.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "connect-src 'self'; img-src 'self' data: blob:; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

void NoFrameYet(Response& response) {
    AnswerWithText(response, 503, "no frame yet");
}

void ServeLatestJson(const FrameHub& hub, Response& response) {
    const FramePtr latest = hub.Latest();
    if (!latest) return NoFrameYet(response);
    response.set_content(latest->json, "application/json");
}

// The scale a /frame.png request asks for, the program's own when it names none; nothing for
// anything else.
std::optional<uint32_t> ScaleOf(const Request& request, uint32_t standard) {
    if (!request.has_param("scale")) return standard;
    if (request.get_param_value_count("scale") != 1) return std::nullopt;
    const std::optional<uint64_t> scale = ParseWholeNumber(request.get_param_value("scale"));
    if (!scale || *scale < 1 || *scale > kLargestScale) return std::nullopt;
    return static_cast<uint32_t>(*scale);
}

void ServeLatestPng(const FrameHub& hub, const PictureSettings& picture, const Request& request,
                    Response& response) {
    const std::optional<uint32_t> scale = ScaleOf(request, picture.scale);
    if (!scale) {
        return AnswerWithText(
            response, 400, "scale wants a whole number from 1 to " + std::to_string(kLargestScale));
    }
    const FramePtr latest = hub.Latest();
    if (!latest) return NoFrameYet(response);
    const Range range = PictureRange(latest->grid, picture);
    response.set_content(EncodeFramePng(latest->grid, range, *scale, picture.smooth), "image/png");
}

}  // namespace

void AddRoutes(httplib::Server& server, const FrameHub& hub, EventStreams& streams,
               const ServeSettings& settings) {
    server.Get("/", [page = PageFor(settings.picture)](const Request&, Response& response) {
        response.set_header("Content-Security-Policy", kPagePolicy);
        response.set_content(page, "text/html; charset=utf-8");
    });
    server.Get("/frames", [&streams](const Request& request, Response& response) {
        ServeEventStream(streams, request, response);
    });
    server.Get("/frame.json",
               [&hub](const Request&, Response& response) { ServeLatestJson(hub, response); });
    server.Get("/frame.png",
               [&hub, picture = settings.picture](const Request& request, Response& response) {
                   ServeLatestPng(hub, picture, request, response);
               });
}

}  // namespace vz::heatmap
