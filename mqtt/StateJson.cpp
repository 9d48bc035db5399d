/*
 * Builds the state message as one JSON object by appending to a string: time, frame number and
 * rate first, then the grid's figures, then the people count if the frame carries a detection.
 */
#include "mqtt/StateJson.hpp"

#include <cmath>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/FrameJson.hpp"
#include "viewer/keep/IsoTime.hpp"
#include "viewer/keep/JsonNumber.hpp"

namespace vz::heatmap {

namespace {

void AppendFigures(std::string& json, const FrameStats& stats) {
    // Without readings the same four keys are still written, as null, so the object keeps its
    // shape.
    if (stats.count == 0) {
        json += ",\"min\":null,\"max\":null,\"mean\":null,\"hottest\":null";
        return;
    }
    AppendJsonField(json, "min", stats.min);
    AppendJsonField(json, "max", stats.max);
    AppendJsonField(json, "mean", static_cast<float>(stats.mean));
    json += ",\"hottest\":{\"row\":" + std::to_string(stats.hottestRow) +
            ",\"col\":" + std::to_string(stats.hottestColumn) + "}";
}

}  // namespace

std::string StateJson(const Frame& frame, double fps) {
    std::string json = "{\"time\":\"" + IsoTime(frame.time, kJsonTimeDigits) +
                       "\",\"frame\":" + std::to_string(frame.number) + ",\"fps\":";
    // Rounded to two decimals: 8.6666 becomes 867 / 100, so 8.67.
    AppendJsonNumber(json, std::round(fps * 100) / 100);
    AppendFigures(json, StatsOf(frame.grid));
    if (frame.detection) AppendPeopleCount(json, *frame.detection);
    return json + "}";
}

}  // namespace vz::heatmap
