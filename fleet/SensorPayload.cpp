/*
 * Builds a viewer's frame from a published payload, by parsing it and moving or copying its parts
 * across.
 */
#include "fleet/SensorPayload.hpp"

#include "mqtt/FramePayload.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

Frame SensorFrameOf(const std::string& payload, std::chrono::system_clock::time_point received) {
    PayloadFrame published = PayloadFrameOf(payload);
    Frame frame;
    frame.shape = published.shape;
    frame.grid.rows = published.shape.rows;
    frame.grid.columns = published.shape.columns;
    // Copied before the next line moves the readings away; the other order would leave the grid
    // without cells.
    frame.grid.cells = published.readings;
    frame.readings = std::move(published.readings);
    frame.number = published.number;
    // Stays when the payload's time is absent or cannot be parsed.
    frame.time = received;
    if (published.time) {
        if (const auto time = ParseIsoTime(*published.time)) frame.time = *time;
    }
    frame.detection = std::move(published.detection);
    return frame;
}

}  // namespace vz::heatmap
