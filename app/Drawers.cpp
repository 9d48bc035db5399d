/*
 * Decides which drawers a run gets and gathers them in one TeeDrawer. The drawer for the screen is
 * added first, then those that keep pictures and numbers, then the server. A run may have no
 * screen drawer at all, when it is quiet or the numbers take standard output.
 */
#include "app/Drawers.hpp"

#include <iostream>

#include "app/Keeping.hpp"
#include "app/SettingsOf.hpp"
#include "server/ServeDrawer.hpp"
#include "viewer/term/ColourChoice.hpp"
#include "viewer/term/GridScrollDrawer.hpp"
#include "viewer/term/ScrollDrawer.hpp"

namespace vz::heatmap {

namespace {

// A ServeDrawer when --serve asks for one; its line goes to standard error.
void AddServeDrawer(TeeDrawer& drawers, const ViewerOptions& options) {
    if (options.serve.empty()) return;
    drawers.Add(std::make_unique<ServeDrawer>(ServeSettingsOf(options), std::cerr));
}

}  // namespace

std::unique_ptr<TeeDrawer> BuildDrawers(const ViewerOptions& options, std::ostream& out,
                                        LiveView* live) {
    auto drawers = std::make_unique<TeeDrawer>();
    // A live view takes precedence: neither --csv - nor quiet is consulted when one is given.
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
    const CellLook look = CellLookOf(options, -1);
    const bool turned = options.flip != Flip::NONE || options.rotation != Rotation::R0;
    // The plain drawer takes neither a look nor a range, so a range chosen without colour or a
    // turn does not alter the scrolling frames. Either a colour or a turn is enough to need the
    // grid drawer.
    if (!look.colour && !turned) return std::make_unique<ScrollDrawer>(out);
    return std::make_unique<GridScrollDrawer>(out, look,
                                              FrameRange(options.range, options.rangeAuto));
}

}  // namespace vz::heatmap
