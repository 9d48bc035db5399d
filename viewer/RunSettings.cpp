/*
 * Copies the frame limit, the grid's turn and keepGoing from the options; onReply and
 * beforeRequest stay empty.
 */
#include "RunSettings.hpp"

LoopSettings BuildLoopSettings(const ViewerOptions& options) {
    LoopSettings settings;
    settings.frameLimit = options.frames;
    settings.flip = options.flip;
    settings.rotation = options.rotation;
    settings.keepGoing = options.keepGoing;
    return settings;
}
