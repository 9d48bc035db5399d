/*
 * Turns each routed request into one of three replies: a finished answer, an event stream on the
 * connection's socket, or a picture that comes later. The route table decides which; streams need
 * a free place and pictures come from the kept ones or the makers' queue. Both deferred replies
 * are callbacks that hold references to the streams or pictures, so those must outlive every reply
 * given out.
 */
#include "server/FrameSite.hpp"

#include <memory>
#include <string>

namespace vz::heatmap {

namespace {

HttpAnswer PictureAnswer(const Pictures::Png& png) {
    if (png) return AnswerWith(png, "image/png");
    HttpAnswer busy = AnswerWithText(503, "too many pictures are being made; try again");
    busy.headers.emplace_back("Retry-After", "1");
    return busy;
}

}  // namespace

Reply FrameSite::Answer(const HttpRequest& request) {
    Route route = routes_.Of(request);
    if (auto* answer = std::get_if<HttpAnswer>(&route)) return std::move(*answer);
    if (const auto* stream = std::get_if<StreamWanted>(&route)) return Stream(stream->sensor);
    return Picture(std::get<PictureWanted>(route));
}

// A stream (of one sensor's frames alone, when named), if there is a place for one more.
Reply FrameSite::Stream(const std::string& sensor) {
    std::shared_ptr<StreamTicket> ticket = streams_.Reserve(sensor);
    if (!ticket) {
        HttpAnswer refusal =
            AnswerWithText(503, std::to_string(kMaxStreams) + " frame streams are open already");
        refusal.headers.emplace_back("Retry-After", "5");
        return refusal;
    }
    EventStreams& streams = streams_;
    // The callback shares the ticket, so the reserved place stays taken between this reply and the
    // stream's start.
    return EventStreamAnswer{[&streams, ticket](int socket, EventStreamAnswer::Ended ended) {
        streams.Start(*ticket, socket, [ended](uint64_t) { ended(); });
    }};
}

// A kept picture at once; otherwise the connection waits until it is made.
Reply FrameSite::Picture(const PictureWanted& wanted) {
    if (const Pictures::Png kept = pictures_.Kept(wanted.frame, wanted.scale)) {
        return PictureAnswer(kept);
    }
    Pictures& pictures = pictures_;
    return LaterAnswer{[&pictures, wanted](const LaterAnswer::Give& give) {
        const auto made = [give](const Pictures::Png& png) { give(PictureAnswer(png)); };
        // Order never calls made when it returns false, so the 503 is given here; either way give
        // is called for the order.
        if (!pictures.Order(wanted.frame, wanted.scale, made)) give(PictureAnswer(nullptr));
    }};
}

}  // namespace vz::heatmap
