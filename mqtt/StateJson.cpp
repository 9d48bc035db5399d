/*
 * Builds the state message as text, appending to one string: time and frame number, the rate, the
 * grid's figures, then the people count if the frame has a detection. The figure helpers write
 * their own leading comma, so a part can be left out without repairing the JSON around it.
 */
#include "mqtt/StateJson.hpp"

#include <charconv>
#include <cmath>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/FrameJson.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

constexpr int kTimeDigits = 3;  // milliseconds, as in the frame's JSON

void AppendRate(std::string& json, double value) {
    // The shortest text of a double takes at most 24 characters, so 32 suffice. to_chars writes no
    // terminator; result.ptr marks the end.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    json.append(text, result.ptr);
}

// A figure as the shortest text that reads back as the same float; null when not finite.
void AppendFigure(std::string& json, const char* name, float value) {
    json += ",\"";
    json += name;
    json += "\":";
    if (!std::isfinite(value)) {
        json += "null";
        return;
    }
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    json.append(text, result.ptr);
}

void AppendFigures(std::string& json, const FrameStats& stats) {
    if (stats.count == 0) {
        json += ",\"min\":null,\"max\":null,\"mean\":null,\"hottest\":null";
        return;
    }
    AppendFigure(json, "min", stats.min);
    AppendFigure(json, "max", stats.max);
    // As a float, a mean of 21.299999999999997 is written as 21.3.
    AppendFigure(json, "mean", static_cast<float>(stats.mean));
    json += ",\"hottest\":{\"row\":" + std::to_string(stats.hottestRow) +
            ",\"col\":" + std::to_string(stats.hottestColumn) + "}";
}

}  // namespace

std::string StateJson(const Frame& frame, double fps) {
    std::string json = "{\"time\":\"" + IsoTime(frame.time, kTimeDigits) +
                       "\",\"frame\":" + std::to_string(frame.number) + ",\"fps\":";
    // Rounded to two decimals: 7.8462 becomes 784.62, then 785, then 7.85.
    AppendRate(json, std::round(fps * 100) / 100);
    AppendFigures(json, StatsOf(frame.grid));
    if (frame.detection) AppendPeopleCount(json, *frame.detection);
    return json + "}";
}

}  // namespace vz::heatmap
