/*
 * Puts together the viewer's command line and checks the options that depend on one another.
 * AddViewerOptions calls the option groups in a fixed order, which is both the order of the help
 * and a need of the groups that exclude earlier options by name. Single values are refused while
 * parsing; CheckViewerOptions runs afterwards, on the filled options, and throws for the first bad
 * combination. The same list of outputs should go to both, so that each output whose options were
 * added is also checked.
 */
#include "app/ViewerCommandLine.hpp"

#include <limits>

#include "app/DisplayChoices.hpp"
#include "app/outputs/LiveDriver.hpp"
#include "cli/Numbers.hpp"
#include "cli/Switch.hpp"
#include "cli/Words.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

namespace {

void AddLoopOptions(CLI::App& app, ViewerOptions& options, bool withLine) {
    if (withLine) {
        AddSwitch(app, "--keep-going", options.keepGoing,
                  "skip a bad reply (not a number, out of range, too long) instead of ending");
    }
    // The least value is 1, so 0 is refused rather than taken as no limit; running until stopped
    // is the option left out.
    AddWholeNumber(app, "--frames", options.frames, 1, std::numeric_limits<uint64_t>::max(),
                   "stop after N frames drawn, with status 0 (default: run until stopped)");
}

// The turn of the picture and its colours.
void AddTurnAndColours(CLI::App& app, ViewerOptions& options) {
    AddWord<Flip>(
        app, "--flip", ParseFlip, kFlipWords, [&options](Flip f) { options.flip = f; },
        "mirror the picture: h left to right, v upside down, hv both (before --rotate)")
        ->type_name("none|h|v|hv")
        ->default_str("none");
    AddWord<Rotation>(
        app, "--rotate", ParseRotation, kRotationWords,
        [&options](Rotation r) { options.rotation = r; },
        "turn the picture clockwise by this many degrees")
        ->type_name("0|90|180|270")
        ->default_str("0");
    AddWord<ColourMode>(
        app, "--color", ParseColourMode, kColourWords,
        [&options](ColourMode m) { options.colour = m; },
        "colour cells: auto = in --live on a colour terminal unless NO_COLOR is "
        "set; always also colours the scrolling frames")
        ->type_name("auto|always|never")
        ->default_str("auto");
    // One word sets both fields, so they cannot disagree: auto sets the flag, and MIN:MAX clears
    // it.
    auto range = [&options](RangeChoice choice) {
        options.range = choice.range;
        options.rangeAuto = choice.automatic;
    };
    // The 20:37 below is help text only. It is written by hand and has to be kept equal to the
    // initial range in the options.
    AddWord<RangeChoice>(app, "--range", ParseRange, kRangeWords, range,
                         "temperatures that span the colours; auto follows each frame's minimum "
                         "and maximum, smoothed")
        ->type_name("MIN:MAX|auto")
        ->default_str("20:37");
}

void AddLookOptions(CLI::App& app, ViewerOptions& options) {
    AddTurnAndColours(app, options);
    // Kept so that --width can exclude it.
    auto* scale = AddWholeNumber(app, "--scale", options.scale, 1, kLargestScale,
                                 "picture pixels per reading, on each side")
                      ->default_str(std::to_string(options.scale));
    // The least width is the grid's column count, which gives each column at least one pixel. The
    // exclusion counts only options actually given, so the default scale does not stand in the way
    // of --width alone.
    AddWholeNumber(app, "--width", options.width, kSensor.grid.columns, kLargestWidth,
                   "instead, --snapshot's pictures (and the s key's) W pixels wide, their height "
                   "from the sensor's shape")
        ->type_name("W")
        ->excludes(scale);
    app.add_flag("--smooth", options.smooth,
                 "blend the pictures, and the live view's, between cell centres");
}

}  // namespace

void AddViewerOptions(CLI::App& app, ViewerOptions& options,
                      const std::vector<OutputDriver>& outputs, bool withLine) {
    // The line's options come before the replay's, which looks up --device and --baud to exclude
    // them.
    if (withLine) AddLineOptions(app, options);
    AddLoopOptions(app, options, withLine);
    AddLookOptions(app, options);
    DetectDriver::AddOptions(app, options);
    AddReplayOptions(app, options);
    for (const OutputDriver& output : outputs)
        output.addOptions(app, options);
    AddBrokerOptions(app, options);
    // Last, because --subscribe excludes options by name and misses, without a word, those not
    // added yet.
    if (withLine) AddSubscribeOptions(app, options);
}

void CheckViewerOptions(const ViewerOptions& options, const std::vector<OutputDriver>& outputs) {
    // With a fleet the outputs' own checks are skipped, so a rule that must hold there too belongs
    // in CheckFleetOptions.
    if (options.fleet.empty()) {
        for (const OutputDriver& output : outputs)
            output.check(options);
    } else {
        // A fleet opens the outputs' OpenFleet, whose checks are the fleet's own (below); its
        // tiles are a live view.
        LiveDriver::Check(options);
    }
    // Called with or without a fleet, so it also sees the options of a single-sensor run.
    CheckFleetOptions(options);
    CheckBrokerOptions(options);
}

}  // namespace vz::heatmap
