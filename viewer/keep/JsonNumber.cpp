/*
 * Appends numbers and named number fields to JSON text, with null for NaN and infinities.
 */
#include "viewer/keep/JsonNumber.hpp"

#include <cmath>

#include "util/NumberText.hpp"

namespace vz::heatmap {

void AppendJsonNumber(std::string& json, float value) {
    if (std::isfinite(value)) {
        AppendShortest(json, value);
    } else {
        json += "null";
    }
}

// Kept apart from the float overload because widening changes the shortest text: 0.1f as a double
// reads 0.10000000149011612.
void AppendJsonNumber(std::string& json, double value) {
    if (std::isfinite(value)) {
        AppendShortest(json, value);
    } else {
        json += "null";
    }
}

// The name goes in unescaped, so it must need no JSON escaping.
void AppendJsonField(std::string& json, const char* name, float value) {
    json += ",\"";
    json += name;
    json += "\":";
    AppendJsonNumber(json, value);
}

}  // namespace vz::heatmap
