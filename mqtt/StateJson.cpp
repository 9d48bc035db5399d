#include "mqtt/StateJson.hpp"

#include <charconv>
#include <cmath>

#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/IsoTime.hpp"

namespace vz::heatmap {

namespace {

constexpr int kTimeDigits = 3;  // milliseconds, as in the frame's JSON

void AppendRate(std::string& json, double value) {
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

}  // namespace

std::string StateJson(const Frame& frame, double fps) {
    std::string json = "{\"time\":\"" + IsoTime(frame.time, kTimeDigits) +
                       "\",\"frame\":" + std::to_string(frame.number) + ",\"fps\":";
    AppendRate(json, std::round(fps * 100) / 100);
    const FrameStats stats = StatsOf(frame.grid);
    if (stats.count == 0) {
        return json + ",\"min\":null,\"max\":null,\"mean\":null,\"hottest\":null}";
    }
    AppendFigure(json, "min", stats.min);
    AppendFigure(json, "max", stats.max);
    AppendFigure(json, "mean", static_cast<float>(stats.mean));
    return json + ",\"hottest\":{\"row\":" + std::to_string(stats.hottestRow) +
           ",\"col\":" + std::to_string(stats.hottestColumn) + "}}";
}

}  // namespace vz::heatmap
