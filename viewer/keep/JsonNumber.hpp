#pragma once

#include <string>

namespace vz::heatmap {

// The digits of a second in the times of the frame's JSON and the broker's state: milliseconds.
constexpr int kJsonTimeDigits = 3;

// Appends value as JSON: the shortest number that reads back as the same value, and null for
// one that is not finite. JSON has no infinity: 1e999, which some readers take for one, makes
// others (Go's and Rust's, for two) refuse the whole text as out of range, so an infinite
// reading is written as no reading, which every reader takes and the page draws blank, as the
// terminal does.
void AppendJsonNumber(std::string& json, float value);
void AppendJsonNumber(std::string& json, double value);

// Appends ,"name":value.
void AppendJsonField(std::string& json, const char* name, float value);

}  // namespace vz::heatmap
