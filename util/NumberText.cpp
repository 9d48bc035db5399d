/*
 * Turns numbers into text with std::to_chars, which ignores the locale; the float and double
 * overloads share one template, so each keeps its own type's precision.
 */
#include "util/NumberText.hpp"

#include <charconv>

namespace vz::heatmap {

namespace {

template <typename Number>
void AppendShortestOf(std::string& text, Number value) {
    // A double needs at most 24 characters, as in -2.2250738585072014e-308, so the room cannot run
    // out.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, written.ptr);
}

}  // namespace

void AppendShortest(std::string& text, float value) {
    AppendShortestOf(text, value);
}

void AppendShortest(std::string& text, double value) {
    AppendShortestOf(text, value);
}

std::string ShortestText(float value) {
    std::string text;
    AppendShortest(text, value);
    return text;
}

}  // namespace vz::heatmap
