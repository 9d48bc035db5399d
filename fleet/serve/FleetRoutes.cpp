/*
 * Decides what each request path gets: a page, JSON, a picture, an event stream or a 404. Of
 * settles the fleet's own paths and passes what follows the sensor start to SensorRoute, which
 * splits it into name and page. Nothing here changes after construction; what varies is read from
 * the hub on each request.
 */
#include "fleet/serve/FleetRoutes.hpp"

#include "fleet/serve/FleetPage.hpp"
#include "server/Page.hpp"

namespace vz::heatmap {

namespace {

constexpr const char* kSensorStart = "/sensor/";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

HttpAnswer NoSuchPage() {
    return AnswerWithText(404, "no such page; the sensors are at /");
}

}  // namespace

// Both pages are built once and shared by all answers. The hub is kept by reference and must
// outlive the routes.
FleetRoutes::FleetRoutes(const FleetHub& hub, const ServeSettings& settings)
    : hub_(hub),
      scale_(settings.picture.scale),
      fleetPage_(std::make_shared<const std::string>(FleetPageFor(settings.picture))),
      sensorPage_(std::make_shared<const std::string>(PageFor(settings.picture))) {}

Route FleetRoutes::Of(const HttpRequest& request) const {
    if (request.path == "/") return PageAnswer(fleetPage_);
    if (request.path == "/sensors.json") {
        return AnswerWith(std::make_shared<const std::string>(hub_.SensorsJson()),
                          "application/json");
    }
    if (request.path == "/frames") {
        // HEAD gets the type with no body; a stream would keep the connection open for events.
        if (request.method == "HEAD") return AnswerWith(nullptr, "text/event-stream");
        return StreamWanted{};
    }
    const std::string start = kSensorStart;
    if (request.path.compare(0, start.size(), start) == 0) {
        return SensorRoute(request, request.path.substr(start.size()));
    }
    return NoSuchPage();
}

// rest: what follows /sensor/, "NAME/" or "NAME/PAGE".
Route FleetRoutes::SensorRoute(const HttpRequest& request, const std::string& rest) const {
    // Matched from the end because a name may hold slashes: "attic/east/frame.png" gives the name
    // "attic/east".
    for (const char* page : {"/", "/frame.json", "/frame.png", "/frames"}) {
        if (!EndsWith(rest, page)) continue;
        const std::string name = rest.substr(0, rest.size() - std::string(page).size());
        // Has is also true for a sensor without a frame, so its page opens early; Latest may then
        // be null.
        if (name.empty() || !hub_.Has(name)) return NoSuchPage();
        const std::string which = page;
        if (which == "/") return PageAnswer(sensorPage_);
        if (which == "/frame.json") return LatestJson(hub_.Latest(name));
        if (which == "/frame.png") return LatestPng(request, hub_.Latest(name), scale_);
        if (request.method == "HEAD") return AnswerWith(nullptr, "text/event-stream");
        // The name limits the stream to this sensor; the fleet's stream above carries none.
        return StreamWanted{name};
    }
    return NoSuchPage();
}

}  // namespace vz::heatmap
