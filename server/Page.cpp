/*
 * Fills the page template's range and smoothing markers with the starting settings.
 */
#include "server/Page.hpp"

#include <charconv>

namespace vz::heatmap {

namespace {

std::string Shortest(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // std::to_chars writes no terminating null, so result.ptr marks the end.
    return std::string(text, result.ptr);
}

void ReplaceOnce(std::string& text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    // Without the marker the text stays as it is.
    if (at != std::string::npos) text.replace(at, marker.size(), value);
}

}  // namespace

std::string PageFor(const PictureSettings& start) {
    std::string page = kPageTemplate;
    // A fixed range from 20.5 to 30 becomes "20.5:30".
    const std::string range =
        start.rangeAuto ? "auto" : Shortest(start.range.min) + ":" + Shortest(start.range.max);
    ReplaceOnce(page, "{{RANGE}}", range);
    ReplaceOnce(page, "{{SMOOTH}}", start.smooth ? "on" : "off");
    return page;
}

}  // namespace vz::heatmap
