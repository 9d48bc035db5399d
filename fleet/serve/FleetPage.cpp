#include "fleet/serve/FleetPage.hpp"

#include "server/Page.hpp"

namespace vz::heatmap {

namespace {

constexpr const char* kPaletteBegins = "// palette begins";
constexpr const char* kPaletteEnds = "// palette ends";

// The part of the one sensor's page that paints readings, so that both pages colour alike.
std::string PaletteScript() {
    const std::string page = kPageTemplate;
    const size_t begin = page.find(kPaletteBegins);
    const size_t end = page.find(kPaletteEnds);
    if (begin == std::string::npos || end == std::string::npos) return "";
    return page.substr(begin, end - begin);
}

}  // namespace

std::string FleetPageFor(const PictureSettings& start) {
    std::string page = kFleetPageTemplate;
    ReplaceOnce(page, "{{PALETTE}}", PaletteScript());
    ReplaceOnce(page, "{{RANGE}}", RangeText(start));
    return page;
}

}  // namespace vz::heatmap
