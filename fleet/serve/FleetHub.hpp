#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "fleet/Fleet.hpp"
#include "server/FrameHub.hpp"

namespace vz::heatmap {

// The JSON text of a string: quoted, escaped, invalid UTF-8 replaced.
std::string JsonString(const std::string& text);

// What the fleet's server hands out of each sensor, for the requests that ask: its latest
// frame (its texts made once for all clients) and its entry in /sensors.json.
class FleetHub {
public:
    // The sensor's new frame, as the server hands it out; its event carries "sensor".
    FramePtr Publish(const FleetSensor& sensor);
    // Every sensor's availability and retained figures, as the fleet now has them.
    void Follow(const Fleet& fleet, SteadyTime now);

    // The sensor's latest frame; null when it has none yet or is no sensor viewed.
    FramePtr Latest(const std::string& name) const;
    bool Has(const std::string& name) const;
    // [{"name","online","frame","time","min","max","mean"[,"people","occupied"]},...] in name
    // order.
    std::string SensorsJson() const;

private:
    struct Entry {
        FramePtr latest;
        std::string figures;  // "frame" to "mean" (and the people) of its entry, as JSON
        bool online = true;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
};

}  // namespace vz::heatmap
