#pragma once

#include "server/EventStreams.hpp"
#include "server/FrameHub.hpp"
#include "server/Pictures.hpp"
#include "server/Routes.hpp"
#include "server/ServeSettings.hpp"
#include "server/http/Site.hpp"

namespace vz::heatmap {

// What --serve serves: the routes' answers, the event streams and the pictures, as the HTTP
// transport wants them.
class FrameSite : public Site {
public:
    FrameSite(const FrameHub& hub, const ServeSettings& settings, EventStreams& streams,
              Pictures& pictures)
        : routes_(hub, settings), streams_(streams), pictures_(pictures) {}

    Reply Answer(const HttpRequest& request) override;

private:
    Reply Stream();
    Reply Picture(const PictureWanted& wanted);

    const Routes routes_;
    EventStreams& streams_;
    Pictures& pictures_;
};

}  // namespace vz::heatmap
