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

// GET /frames: the event stream, which the server starts on the connection.
struct StreamWanted {};

// GET /frame.png: the picture of frame at scale, which may take a while to make.
struct PictureWanted {
    FramePtr frame;
    uint32_t scale = 0;
};

using Route = std::variant<HttpAnswer, StreamWanted, PictureWanted>;

// The server's only pages: / (the viewer page), /frames (the event stream), /frame.json and
// /frame.png (the latest frame). Everything else is 404.
class Routes {
public:
    Routes(const FrameHub& hub, const ServeSettings& settings);
    // For a request the guard has let by.
    Route Of(const HttpRequest& request) const;

private:
    Route LatestPng(const HttpRequest& request) const;

    const FrameHub& hub_;
    const uint32_t scale_;  // the program's own, when a request names none
    const std::shared_ptr<const std::string> page_;
};

}  // namespace vz::heatmap
