#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "server/FrameHub.hpp"
#include "server/ServeSettings.hpp"
#include "server/http/HttpAnswer.hpp"
#include "server/http/HttpRequest.hpp"

namespace vz::heatmap {

// GET /frames: the event stream, which the server starts on the connection; of one sensor of
// a fleet alone, when named.
struct StreamWanted {
    std::string sensor;
};

// GET /frame.png: the picture of frame at scale, which may take a while to make.
struct PictureWanted {
    FramePtr frame;
    uint32_t scale = 0;
};

using Route = std::variant<HttpAnswer, StreamWanted, PictureWanted>;

// The answers every set of routes gives alike: a page of the program's (with its content
// policy), 503 before the first frame, the latest frame's JSON, and its picture at the scale a
// request asks for (400 for one it cannot have).
HttpAnswer PageAnswer(const std::shared_ptr<const std::string>& page);
HttpAnswer NoFrameYet();
HttpAnswer LatestJson(const FramePtr& latest);
Route LatestPng(const HttpRequest& request, const FramePtr& latest, uint32_t standardScale);

// What the server answers, for a request the guard has let by.
class RouteTable {
public:
    virtual ~RouteTable() = default;
    virtual Route Of(const HttpRequest& request) const = 0;
};

// The one sensor's pages: / (the viewer page), /frames (the event stream), /frame.json and
// /frame.png (the latest frame). Everything else is 404.
class Routes : public RouteTable {
public:
    Routes(const FrameHub& hub, const ServeSettings& settings);
    Route Of(const HttpRequest& request) const override;

private:
    const FrameHub& hub_;
    const uint32_t scale_;  // the program's own, when a request names none
    const std::shared_ptr<const std::string> page_;
};

}  // namespace vz::heatmap
