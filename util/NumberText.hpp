#pragma once

#include <string>

namespace vz::heatmap {

// Appends the shortest text that reads back as the same value ("23.45", "1e-45", "inf").
void AppendShortest(std::string& text, float value);
void AppendShortest(std::string& text, double value);

// The same, on its own.
std::string ShortestText(float value);

}  // namespace vz::heatmap
