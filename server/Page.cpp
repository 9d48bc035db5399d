/*
 * Fills the start settings into a copy of the page template, so the template itself stays as
 * compiled in.
 */
#include "server/Page.hpp"

#include "util/NumberText.hpp"

namespace vz::heatmap {

// A text without the marker is left as it is, with no error; later copies of the marker stay.
void ReplaceOnce(std::string& text, const std::string& marker, const std::string& value) {
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), value);
}

std::string RangeText(const PictureSettings& start) {
    return start.rangeAuto ? "auto"
                           : ShortestText(start.range.min) + ":" + ShortestText(start.range.max);
}

std::string PageFor(const PictureSettings& start) {
    std::string page = kPageTemplate;
    ReplaceOnce(page, "{{RANGE}}", RangeText(start));
    ReplaceOnce(page, "{{SMOOTH}}", start.smooth ? "on" : "off");
    return page;
}

}  // namespace vz::heatmap
