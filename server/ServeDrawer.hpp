#pragma once

#include <memory>
#include <ostream>

#include "FrameDrawer.hpp"
#include "FrameServer.hpp"
#include "ViewerOptions.hpp"

// Hands every frame to the browsers of --serve. Drawing only publishes the frame: the server's
// threads do the rest, so no browser ever holds up the poll loop.
class ServeDrawer : public FrameDrawer {
public:
    // Starts the server and says where, as one line "serving URL" on log.
    ServeDrawer(const ServeSettings& settings, std::ostream& log);
    void Draw(const Frame& frame) override { server_.Publish(frame); }

private:
    FrameServer server_;
};

// The server's settings from the viewer's options (--serve, --range, --scale, --smooth).
ServeSettings ServeSettingsOf(const ViewerOptions& options);

// Adds a ServeDrawer when --serve asks for one; its line goes to standard error.
void AddServeDrawer(TeeDrawer& drawers, const ViewerOptions& options);
