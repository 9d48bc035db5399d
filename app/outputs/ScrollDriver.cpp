/*
 * Decides whether frames scroll on standard output and which drawer does it.
 */
#include "app/outputs/ScrollDriver.hpp"

#include <CLI/CLI.hpp>

#include "app/SettingsOf.hpp"
#include "app/ViewerOptions.hpp"
#include "fleet/tiles/FleetLog.hpp"
#include "viewer/term/GridScrollDrawer.hpp"
#include "viewer/term/ScrollDrawer.hpp"

namespace vz::heatmap {

void ScrollDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    app.add_flag("--quiet", options.quiet, "draw nothing in the terminal");
}

std::unique_ptr<FrameOutput> ScrollDriver::Open(const ViewerOptions& options, OutputRun& run) {
    // Each of these leaves standard output to something else or wants it empty; OpenFleet repeats
    // the same test.
    if (options.live || options.NumbersOnStandardOutput() || options.quiet) return nullptr;
    return BuildScrollDrawer(options, run.out);
}

std::unique_ptr<FleetOutput> ScrollDriver::OpenFleet(const ViewerOptions& options,
                                                     FleetOutputRun& run) {
    if (options.live || options.NumbersOnStandardOutput() || options.quiet) return nullptr;
    return std::make_unique<FleetLog>(run.out);
}

// Picks the plain drawer when there is neither colour nor a turn. It is given no look or range, so
// a range has no effect on it. A flip alone, without colour, is enough to get GridScrollDrawer, as
// is colour alone without a turn.
std::unique_ptr<FrameOutput> BuildScrollDrawer(const ViewerOptions& options, std::ostream& out) {
    // The terminal's colour count plays no part outside the live view.
    const CellLook look = CellLookOf(options, -1);
    const bool turned = options.flip != Flip::NONE || options.rotation != Rotation::R0;
    if (!look.colour && !turned) return std::make_unique<ScrollDrawer>(out);
    return std::make_unique<GridScrollDrawer>(out, look,
                                              FrameRange(options.range, options.rangeAuto));
}

}  // namespace vz::heatmap
