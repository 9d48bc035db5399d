#pragma once

#include <memory>
#include <ostream>

#include "server/FrameServer.hpp"
#include "viewer/loop/FrameOutput.hpp"

namespace vz::heatmap {

// Hands every frame to the browsers of --serve. Drawing only publishes the frame: the server's
// threads do the rest, so no browser ever holds up the poll loop.
class ServeOutput : public FrameOutput {
public:
    // Starts the server and says where, as one line "serving URL" on log (see WhereToOpen).
    ServeOutput(const ServeSettings& settings, std::ostream& log);
    void Write(const Frame& frame) override { server_.Publish(frame); }

private:
    FrameServer server_;
};

}  // namespace vz::heatmap
