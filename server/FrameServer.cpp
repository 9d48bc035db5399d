#include "server/FrameServer.hpp"

namespace vz::heatmap {

FrameServer::FrameServer(const ServeSettings& settings, const RouteTable* routes)
    : pictures_(settings.picture),
      site_(hub_, settings, streams_, pictures_, routes),
      http_(settings.address, site_) {}

// The HTTP library may not stop while a connection is set aside: first every stream ends and
// every picture ordered is answered, then the connections still sending a request are cut and
// those receiving an answer have a while to finish it.
FrameServer::~FrameServer() {
    streams_.Close();
    streams_.AwaitTicketsBack(kStalledClient);
    pictures_.Close();
    http_.Stop(kStalledClient);
}

}  // namespace vz::heatmap
