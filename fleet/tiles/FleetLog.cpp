/*
 * Compares each sensor's silence with what was last told and writes a line only on a change.
 */
#include "fleet/tiles/FleetLog.hpp"

#include "fleet/tiles/TileTitle.hpp"
#include "util/ShownText.hpp"

namespace vz::heatmap {

void FleetLog::Tick(const Fleet& fleet, SteadyTime now) {
    for (const FleetSensor* sensor : fleet.Sensors()) {
        const bool quiet = IsQuiet(*sensor, now);
        const auto told = quiet_.find(sensor->name);
        // A new sensor has no entry and is told at once. One that stays quiet gets no second line,
        // even when the wording of its silence changes.
        if (told != quiet_.end() && told->second == quiet) continue;
        quiet_[sensor->name] = quiet;
        out_ << "sensor " << OneCellEach(sensor->name) << ": "
             << (quiet ? SilenceOf(*sensor, now) : "online") << std::endl;
    }
}

}  // namespace vz::heatmap
