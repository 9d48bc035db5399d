/*
 * Copies the parsed options into the smaller settings that the frame loop, the pictures and the
 * cell colours take, so that those parts need not know ViewerOptions.
 */
#include "app/SettingsOf.hpp"

#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

LoopSettings LoopSettingsOf(const ViewerOptions& options) {
    LoopSettings settings;
    settings.frameLimit = options.frames;
    settings.flip = options.flip;
    // With --subscribe this is true even when --keep-going was not given.
    settings.rotation = options.rotation;
    // One publisher's bad message never ends a subscriber: it is counted and skipped.
    settings.keepGoing = options.keepGoing || !options.subscribe.empty();
    return settings;
}

PictureSettings PictureSettingsOf(const ViewerOptions& options) {
    PictureSettings settings;
    settings.range = options.range;
    settings.rangeAuto = options.rangeAuto;
    // Both sizes are passed on; the command line lets only one of --scale and --width be given.
    settings.scale = options.scale;
    settings.width = options.width;
    settings.smooth = options.smooth;
    return settings;
}

CellLook CellLookOf(const ViewerOptions& options, int terminalColours) {
    return LookFor(options.colour, options.live, terminalColours);
}

}  // namespace vz::heatmap
