#include "viewer/keep/FrameJson.hpp"

#include <charconv>
#include <cmath>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

constexpr int kTimeDigits = 3;  // milliseconds

void AppendNumber(std::string& json, float value) {
    if (std::isnan(value)) {
        json += "null";
    } else if (std::isinf(value)) {
        json += value > 0 ? "1e999" : "-1e999";
    } else {
        char text[32];
        const auto result = std::to_chars(text, text + sizeof text, value);
        json.append(text, result.ptr);
    }
}

void AppendField(std::string& json, const char* name, float value) {
    json += ",\"";
    json += name;
    json += "\":";
    AppendNumber(json, value);
}

void AppendDetection(std::string& json, const Detection& detection) {
    AppendPeopleCount(json, detection);
    json += ",\"persons\":[";
    for (size_t i = 0; i < detection.persons.size(); ++i) {
        const Person& person = detection.persons[i];
        json += i > 0 ? ",{\"row\":" : "{\"row\":";
        AppendNumber(json, person.row);
        AppendField(json, "col", person.col);
        AppendField(json, "peak", person.peak);
        json += '}';
    }
    json += ']';
}

}  // namespace

std::string FrameJson(const Frame& frame) {
    const Grid& grid = frame.grid;
    std::string json;
    json.reserve(160 + grid.cells.size() * 8);
    json += "{\"frame\":" + std::to_string(frame.number) + ",\"time\":\"" +
            IsoTime(frame.time, kTimeDigits) + "\",\"rows\":" + std::to_string(grid.rows) +
            ",\"cols\":" + std::to_string(grid.columns) + ",\"readings\":[";
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        if (i > 0) json += ',';
        AppendNumber(json, grid.cells[i]);
    }
    json += ']';
    const FrameStats stats = StatsOf(grid);
    const float none = std::nanf("");
    AppendField(json, "min", stats.count > 0 ? stats.min : none);
    AppendField(json, "max", stats.count > 0 ? stats.max : none);
    AppendField(json, "mean", stats.count > 0 ? static_cast<float>(stats.mean) : none);
    if (frame.detection) AppendDetection(json, *frame.detection);
    json += '}';
    return json;
}

void AppendPeopleCount(std::string& json, const Detection& detection) {
    json += ",\"people\":" + std::to_string(detection.people);
    json += detection.occupied ? ",\"occupied\":true" : ",\"occupied\":false";
    if (!detection.door) return;
    json += ",\"entered\":" + std::to_string(detection.door->entered);
    json += ",\"left\":" + std::to_string(detection.door->left);
}

}  // namespace vz::heatmap
