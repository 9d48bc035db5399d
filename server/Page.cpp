#include "server/Page.hpp"

#include <charconv>

namespace vz::heatmap {

namespace {

std::string Shortest(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace

void ReplaceOnce(std::string& text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
}

std::string RangeText(const PictureSettings& start) {
    return start.rangeAuto ? "auto" : Shortest(start.range.min) + ":" + Shortest(start.range.max);
}

std::string PageFor(const PictureSettings& start) {
    std::string page = kPageTemplate;
    ReplaceOnce(page, "{{RANGE}}", RangeText(start));
    ReplaceOnce(page, "{{SMOOTH}}", start.smooth ? "on" : "off");
    return page;
}

}  // namespace vz::heatmap
