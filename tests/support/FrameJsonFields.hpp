#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

// The readings of a frame's JSON, each read back as a float (NaN for null).
inline std::vector<float> ReadingsOf(const std::string& json) {
    const std::string key = "\"readings\":[";
    const size_t open = json.find(key);
    if (open == std::string::npos) return {};
    const size_t first = open + key.size();
    const std::string list = json.substr(first, json.find(']', first) - first);
    std::vector<float> readings;
    for (size_t at = 0; at <= list.size();) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string piece = list.substr(at, comma - at);
        readings.push_back(piece == "null" ? std::nanf("") : std::strtof(piece.c_str(), nullptr));
        at = comma + 1;
    }
    return readings;
}

// The text of a top-level field ("frame", "min", ...) of a frame's JSON: what stands between
// its colon and the next comma or brace.
inline std::string FieldOf(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = json.find(key);
    if (at == std::string::npos) return "";
    const size_t first = at + key.size();
    return json.substr(first, json.find_first_of(",}", first) - first);
}

}  // namespace testing_support
