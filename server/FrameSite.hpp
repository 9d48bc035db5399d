#pragma once

#include "server/EventStreams.hpp"
#include "server/FrameHub.hpp"
#include "server/Pictures.hpp"
#include "server/Routes.hpp"
#include "server/ServeSettings.hpp"
#include "server/http/Site.hpp"

namespace vz::heatmap {

// What --serve serves: the routes' answers, the event streams and the pictures, as the HTTP
// transport wants them. The routes are the one sensor's, or those given (a fleet's, which
// must outlive the site).
class FrameSite : public Site {
public:
    FrameSite(const FrameHub& hub, const ServeSettings& settings, EventStreams& streams,
              Pictures& pictures, const RouteTable* routes = nullptr)
        : own_(hub, settings),
          routes_(routes != nullptr ? *routes : own_),
          streams_(streams),
          pictures_(pictures) {}

    Reply Answer(const HttpRequest& request) override;

private:
    Reply Stream(const std::string& sensor);
    Reply Picture(const PictureWanted& wanted);

    const Routes own_;
    const RouteTable& routes_;
    EventStreams& streams_;
    Pictures& pictures_;
};

}  // namespace vz::heatmap
