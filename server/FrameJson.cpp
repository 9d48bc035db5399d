#include "FrameJson.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "GridStats.hpp"

namespace {

void AppendNumber(std::string& json, float value) {
    if (std::isnan(value)) {
        json += "null";
    } else if (std::isinf(value)) {
        // JSON has no infinity, but 1e999 is a valid number that overflows to infinity when
        // JavaScript parses it.
        json += value > 0 ? "1e999" : "-1e999";
    } else {
        char text[32];
        // Gives the shortest text that reads back as the same float, whatever the locale: 0.1f
        // becomes "0.1".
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

}  // namespace

std::string IsoTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    // floor rounds towards the past, so the milliseconds stay within 0 to 999 before 1970 too: -1
    // ms becomes second -1 and 999 ms.
    const auto since = floor<milliseconds>(time.time_since_epoch());
    const std::time_t seconds = floor<std::chrono::seconds>(since).count();
    const auto millis = static_cast<int>((since - floor<std::chrono::seconds>(since)).count());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];  // room for any int the compiler can imagine in each field
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
    return text;
}

std::string FrameJson(const Frame& frame) {
    const Grid& grid = frame.grid;
    std::string json;
    json.reserve(160 + grid.cells.size() * 8);
    json += "{\"frame\":" + std::to_string(frame.number) + ",\"time\":\"" + IsoTime(frame.time) +
            "\",\"rows\":" + std::to_string(grid.rows) +
            ",\"cols\":" + std::to_string(grid.columns) + ",\"readings\":[";
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        if (i > 0) json += ',';
        AppendNumber(json, grid.cells[i]);
    }
    json += ']';
    const GridStats stats = StatsOf(grid);
    // With no reading counted, the three statistics are written as null.
    const float none = std::nanf("");
    AppendField(json, "min", stats.count > 0 ? stats.min : none);
    AppendField(json, "max", stats.count > 0 ? stats.max : none);
    AppendField(json, "mean", stats.count > 0 ? stats.mean : none);
    json += '}';
    return json;
}
