#include "app/SettingsOf.hpp"

#include <stdexcept>

#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

DetectSettings DetectSettingsOf(const ViewerOptions& options) {
    DetectSettings settings;
    settings.margin = static_cast<float>(options.detectMargin);
    return settings;
}

LoopSettings LoopSettingsOf(const ViewerOptions& options) {
    LoopSettings settings;
    settings.frameLimit = options.frames;
    settings.flip = options.flip;
    settings.rotation = options.rotation;
    settings.keepGoing = options.keepGoing;
    return settings;
}

PictureSettings PictureSettingsOf(const ViewerOptions& options) {
    PictureSettings settings;
    settings.range = options.range;
    settings.rangeAuto = options.rangeAuto;
    settings.scale = options.scale;
    settings.smooth = options.smooth;
    return settings;
}

LiveSettings LiveSettingsOf(const ViewerOptions& options) {
    LiveSettings settings;
    settings.colour = options.colour;
    settings.range = options.range;
    settings.rangeAuto = options.rangeAuto;
    settings.pixels.fill = options.fill;
    settings.pixels.smooth = options.smooth;
    settings.picture = PictureSettingsOf(options);
    return settings;
}

ServeSettings ServeSettingsOf(const ViewerOptions& options) {
    const std::optional<ServeAddress> address = ParseServeAddress(options.serve);
    if (!address) throw std::invalid_argument("not an address to serve on: " + options.serve);
    ServeSettings settings;
    settings.address = *address;
    settings.picture = PictureSettingsOf(options);
    return settings;
}

CellLook CellLookOf(const ViewerOptions& options, int terminalColours) {
    return LookFor(options.colour, options.live, terminalColours);
}

}  // namespace vz::heatmap
