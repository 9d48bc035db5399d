/*
 * Assembles what one run draws to into a single tee: at most one drawer for the terminal, then
 * what the keep and serve options add. A live view takes precedence over the scrolling text, which
 * is left out when numbers go to standard output or with quiet.
 */
#include "Drawers.hpp"

#include "ColourChoice.hpp"
#include "GridScrollDrawer.hpp"
#include "Keeping.hpp"
#include "ScrollDrawer.hpp"
#include "ServeDrawer.hpp"

std::unique_ptr<TeeDrawer> BuildDrawers(const ViewerOptions& options, std::ostream& out,
                                        LiveView* live) {
    auto drawers = std::make_unique<TeeDrawer>();
    if (live != nullptr) {
        drawers->Add(live->MakeDrawer());
    } else if (!NumbersOnStandardOutput(options) && !options.quiet) {
        drawers->Add(BuildScrollDrawer(options, out));
    }
    AddKeepDrawers(*drawers, options, out);
    AddServeDrawer(*drawers, options);
    return drawers;
}

std::unique_ptr<FrameDrawer> BuildScrollDrawer(const ViewerOptions& options, std::ostream& out) {
    // The terminal's colour count plays no part outside the live view.
    const CellLook look = LookFor(options, -1);
    // ScrollDrawer prints the readings in arrival order and without colour, so a flip, a rotation
    // or colour calls for the grid drawer.
    const bool turned = options.flip != Flip::NONE || options.rotation != Rotation::R0;
    if (!look.colour && !turned) return std::make_unique<ScrollDrawer>(out);
    return std::make_unique<GridScrollDrawer>(out, look,
                                              FrameRange(options.range, options.rangeAuto));
}
