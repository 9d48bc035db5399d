#include "server/Page.hpp"

#include "util/NumberText.hpp"

namespace vz::heatmap {

namespace {

void ReplaceOnce(std::string& text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
}

}  // namespace

std::string PageFor(const PictureSettings& start) {
    std::string page = kPageTemplate;
    const std::string range =
        start.rangeAuto ? "auto"
                        : ShortestText(start.range.min) + ":" + ShortestText(start.range.max);
    ReplaceOnce(page, "{{RANGE}}", range);
    ReplaceOnce(page, "{{SMOOTH}}", start.smooth ? "on" : "off");
    return page;
}

}  // namespace vz::heatmap
