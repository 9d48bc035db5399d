#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fleet/serve/FleetHub.hpp"
#include "server/Routes.hpp"
#include "server/ServeSettings.hpp"

namespace vz::heatmap {

// The fleet's pages: / (a tile for each sensor), /sensors.json, /frames (every sensor's
// events, each with "sensor"), and for each viewed sensor /sensor/NAME/ (the one sensor's
// page), /sensor/NAME/frame.json, /sensor/NAME/frame.png and /sensor/NAME/frames. A NAME that
// is not a sensor viewed, and everything else, is 404.
class FleetRoutes : public RouteTable {
public:
    FleetRoutes(const FleetHub& hub, const ServeSettings& settings);
    Route Of(const HttpRequest& request) const override;

private:
    Route SensorRoute(const HttpRequest& request, const std::string& rest) const;

    const FleetHub& hub_;
    const uint32_t scale_;
    const std::shared_ptr<const std::string> fleetPage_, sensorPage_;
};

}  // namespace vz::heatmap
