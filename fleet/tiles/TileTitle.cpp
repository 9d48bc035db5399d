/*
 * Builds the text of a tile's title and of the status line from what the fleet knows at a given
 * moment. Parts that do not apply are left out together with their two leading spaces.
 */
#include "fleet/tiles/TileTitle.hpp"

#include <cmath>
#include <cstdio>

#include "util/ShownText.hpp"
#include "viewer/frame/FrameStats.hpp"

namespace vz::heatmap {

namespace {

std::string OneDecimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value));
    return text;
}

// A frame takes precedence over the state: if it has no countable reading the answer is empty, and
// the state's max is not used in its place.
std::optional<float> MaxOf(const FleetSensor& sensor) {
    if (sensor.frame) {
        const FrameStats stats = StatsOf(sensor.frame->grid);
        if (stats.count > 0) return stats.max;
        return std::nullopt;
    }
    if (sensor.state) return sensor.state->max;
    return std::nullopt;
}

}  // namespace

std::string TileTitle(const FleetSensor& sensor, SteadyTime now) {
    std::string title = OneCellEach(sensor.name);
    // Keeps a max that is infinite or not a number out of the title.
    if (const auto max = MaxOf(sensor); max && std::isfinite(*max))
        title += "  max " + OneDecimal(*max);
    if (const auto people = PeopleOf(sensor)) title += "  people " + std::to_string(*people);
    const std::string silence = SilenceOf(sensor, now);
    if (!silence.empty()) title += "  " + silence;
    return title;
}

std::string FleetStatusLine(const Fleet& fleet, SteadyTime now, const std::string& extra) {
    std::string line = "sensors " + std::to_string(fleet.size()) + "  online " +
                       std::to_string(fleet.Online(now)) + "  people " +
                       std::to_string(fleet.People(now));
    if (!extra.empty()) line += "  " + extra;
    return line;
}

}  // namespace vz::heatmap
