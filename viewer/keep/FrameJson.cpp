/*
 * Builds the JSON text of a frame by appending to one string: number, time and size, then the
 * readings, their statistics and, if present, the detection. The helpers append fragments that
 * begin with a comma, so they work only inside an object that already has a field.
 */
#include "viewer/keep/FrameJson.hpp"

#include <cmath>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/IsoTime.hpp"
#include "viewer/keep/JsonNumber.hpp"

namespace vz::heatmap {

namespace {

void AppendDetection(std::string& json, const Detection& detection) {
    AppendPeopleCount(json, detection);
    json += ",\"persons\":[";
    for (size_t i = 0; i < detection.persons.size(); ++i) {
        const Person& person = detection.persons[i];
        // The first field is written by hand because AppendJsonField would put a comma right after
        // the brace.
        json += i > 0 ? ",{\"row\":" : "{\"row\":";
        AppendJsonNumber(json, person.row);
        AppendJsonField(json, "col", person.col);
        AppendJsonField(json, "peak", person.peak);
        json += '}';
    }
    json += ']';
}

}  // namespace

std::string FrameJson(const Frame& frame) {
    const Grid& grid = frame.grid;
    std::string json;
    // Only an estimate to save reallocations, 672 bytes for 64 cells; longer text still fits, as
    // the string grows.
    json.reserve(160 + grid.cells.size() * 8);
    json += "{\"frame\":" + std::to_string(frame.number) + ",\"time\":\"" +
            IsoTime(frame.time, kJsonTimeDigits) + "\",\"rows\":" + std::to_string(grid.rows) +
            ",\"cols\":" + std::to_string(grid.columns) + ",\"readings\":[";
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        if (i > 0) json += ',';
        AppendJsonNumber(json, grid.cells[i]);
    }
    json += ']';
    const FrameStats stats = StatsOf(grid);
    // With no reading counted there is no minimum, maximum or mean; NaN makes AppendJsonField
    // write null for each.
    const float none = std::nanf("");
    AppendJsonField(json, "min", stats.count > 0 ? stats.min : none);
    AppendJsonField(json, "max", stats.count > 0 ? stats.max : none);
    AppendJsonField(json, "mean", stats.count > 0 ? static_cast<float>(stats.mean) : none);
    if (frame.detection) AppendDetection(json, *frame.detection);
    json += '}';
    return json;
}

// The entered and left counts follow only when the detection has a door, so readers must accept
// objects without them.
void AppendPeopleCount(std::string& json, const Detection& detection) {
    json += ",\"people\":" + std::to_string(detection.people);
    json += detection.occupied ? ",\"occupied\":true" : ",\"occupied\":false";
    if (!detection.door) return;
    json += ",\"entered\":" + std::to_string(detection.door->entered);
    json += ",\"left\":" + std::to_string(detection.door->left);
}

}  // namespace vz::heatmap
