/*
 * Maps a request's path to a ready answer, a wanted stream or a wanted picture, without doing the
 * slow work itself. The page is built once at construction and shared by all its answers, while
 * the JSON and picture routes take the hub's latest frame at the time of the request. The helpers
 * outside the class keep no state, so other route tables can give the same answers.
 */
#include "server/Routes.hpp"

#include <optional>

#include "server/Page.hpp"
#include "util/StrictNumbers.hpp"

namespace vz::heatmap {

namespace {

// The page runs only its own inline code and talks only to this server.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "connect-src 'self'; img-src 'self' data: blob:; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// The scale a /frame.png request asks for, the program's own when it names none; nothing for
// anything else.
std::optional<uint32_t> ScaleOf(const HttpRequest& request, uint32_t standard) {
    const size_t count = ArgumentCount(request, "scale");
    if (count == 0) return standard;
    // A repeated scale is refused rather than one of them picked.
    if (count != 1) return std::nullopt;
    const std::optional<uint64_t> scale = ParseWholeNumber(ArgumentValue(request, "scale"));
    // Checked while still 64 bits wide: narrowed first, 4294967297 would wrap round to 1 and pass.
    if (!scale || *scale < 1 || *scale > kLargestScale) return std::nullopt;
    return static_cast<uint32_t>(*scale);
}

}  // namespace

HttpAnswer PageAnswer(const std::shared_ptr<const std::string>& page) {
    HttpAnswer answer = AnswerWith(page, "text/html; charset=utf-8");
    answer.headers.emplace_back("Content-Security-Policy", kPagePolicy);
    return answer;
}

HttpAnswer NoFrameYet() {
    return AnswerWithText(503, "no frame yet");
}

HttpAnswer LatestJson(const FramePtr& latest) {
    if (!latest) return NoFrameYet();
    // Points at the frame's own JSON but shares ownership of the whole frame, so nothing is copied
    // and the text lives until the answer is sent, even if a newer frame is published.
    return AnswerWith(std::shared_ptr<const std::string>(latest, &latest->json),
                      "application/json");
}

Route LatestPng(const HttpRequest& request, const FramePtr& latest, uint32_t standardScale) {
    // The scale is checked before the frame, so a bad one gets 400 even when there is no frame
    // yet.
    const std::optional<uint32_t> scale = ScaleOf(request, standardScale);
    if (!scale) {
        return AnswerWithText(
            400, "scale wants a whole number from 1 to " + std::to_string(kLargestScale));
    }
    if (!latest) return NoFrameYet();
    // Holds the frame itself, so the picture is of this one even if a newer frame arrives while it
    // waits.
    return PictureWanted{latest, *scale};
}

Routes::Routes(const FrameHub& hub, const ServeSettings& settings)
    : hub_(hub),
      scale_(settings.picture.scale),
      page_(std::make_shared<const std::string>(PageFor(settings.picture))) {}

Route Routes::Of(const HttpRequest& request) const {
    if (request.path == "/") return PageAnswer(page_);
    if (request.path == "/frames") {
        // A HEAD has no body to stream.
        if (request.method == "HEAD") return AnswerWith(nullptr, "text/event-stream");
        return StreamWanted{};
    }
    if (request.path == "/frame.json") return LatestJson(hub_.Latest());
    if (request.path == "/frame.png") return LatestPng(request, hub_.Latest(), scale_);
    return AnswerWithText(404, "no such page; the picture is at /");
}

}  // namespace vz::heatmap
