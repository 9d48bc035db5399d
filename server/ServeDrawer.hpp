#pragma once

#include <memory>
#include <ostream>

#include "server/FrameServer.hpp"
#include "viewer/loop/FrameDrawer.hpp"

namespace vz::heatmap {

// Hands every frame to the browsers of --serve. Drawing only publishes the frame: the server's
// threads do the rest, so no browser ever holds up the poll loop.
class ServeDrawer : public FrameDrawer {
public:
    // Starts the server and says where, as one line "serving URL" on log (see WhereToOpen).
    ServeDrawer(const ServeSettings& settings, std::ostream& log);
    void Draw(const Frame& frame) override { server_.Publish(frame); }

private:
    FrameServer server_;
};

}  // namespace vz::heatmap
