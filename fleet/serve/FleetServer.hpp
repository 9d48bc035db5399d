#pragma once

#include <ostream>

#include "fleet/FleetOutput.hpp"
#include "fleet/serve/FleetHub.hpp"
#include "fleet/serve/FleetRoutes.hpp"
#include "server/FrameServer.hpp"

namespace vz::heatmap {

// The fleet in browsers (--fleet --serve): the server of one sensor with the fleet's routes.
// Showing a frame only makes its texts and hands it over; the server's threads do the rest.
class FleetServer : public FleetOutput {
public:
    // Starts the server and says where, as one line "serving URL" on log.
    FleetServer(const ServeSettings& settings, std::ostream& log);
    void Show(const Fleet& fleet, const FleetSensor& sensor) override;
    void Tick(const Fleet& fleet, SteadyTime now) override { hub_.Follow(fleet, now); }

private:
    FleetHub hub_;
    FleetRoutes routes_;
    FrameServer server_;  // last: it answers with the others
};

}  // namespace vz::heatmap
