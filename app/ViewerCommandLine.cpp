#include "app/ViewerCommandLine.hpp"

#include <unistd.h>

#include <limits>
#include <sstream>

#include "app/DisplayChoices.hpp"
#include "app/Keeping.hpp"
#include "cli/Numbers.hpp"
#include "cli/Switch.hpp"
#include "server/http/ServeAddress.hpp"
#include "viewer/live/Keys.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/source/ReconnectingReplies.hpp"
#include "viewer/source/ReplayReplies.hpp"

namespace vz::heatmap {

namespace {

// Below a tenth of a degree any sensor's noise makes people; above 30 nobody is that warm.
constexpr double kLeastDetectMargin = 0.1;
constexpr double kLargestDetectMargin = 30;

std::string ShortestText(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// An option that takes one of a few words (parse says which), stored by store.
template <typename Value, typename Store>
CLI::Option* AddWord(CLI::App& app, const std::string& name,
                     std::optional<Value> (*parse)(const std::string&), const char* wanted,
                     Store store, const std::string& help) {
    auto take = [name, parse, wanted, store](const std::string& text) {
        const std::optional<Value> value = parse(text);
        if (!value) throw CLI::ValidationError(RangeComplaint(name, wanted, text));
        store(*value);
    };
    return app.add_option_function<std::string>(name, take, help);
}

// How the frames look: the live view, the turn of the picture, colour.
void AddLookOptions(CLI::App& app, ViewerOptions& options) {
    auto* live = app.add_flag("--live", options.live,
                              std::string("draw each frame in place on the terminal's alternate "
                                          "screen, with a status line. Keys: ") +
                                  kKeysHelp + ", Esc hides the cursor, ? lists the keys");
    // What --live draws in colour; the flag stays for the scripts that give it.
    app.add_flag("--fill",
                 "in --live with colour, the picture as large as the window holds (the "
                 "default)")
        ->needs(live);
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
    auto range = [&options](RangeChoice choice) {
        options.range = choice.range;
        options.rangeAuto = choice.automatic;
    };
    AddWord<RangeChoice>(app, "--range", ParseRange, kRangeWords, range,
                         "temperatures that span the colours; auto follows each frame's minimum "
                         "and maximum, smoothed")
        ->type_name("MIN:MAX|auto")
        ->default_str("20:37");
}

}  // namespace

void AddLineOptions(CLI::App& app, ViewerOptions& options) {
    auto device = [&options](const std::string& path) {
        if (path.empty()) throw CLI::ValidationError("--device wants a path");
        options.device = path;
    };
    app.add_option_function<std::string>("-d,--device", device, "the sensor's serial device")
        ->type_name("PATH")
        ->default_str(options.device);
    AddWholeNumber(app, "-b,--baud", options.baud, 1, std::numeric_limits<uint32_t>::max(),
                   "line speed in baud (any number the device takes)")
        ->default_str(std::to_string(options.baud));
    AddSwitch(app, "--reconnect", options.reconnect,
              "wait for a device that is missing or lost, trying it every " +
                  std::to_string(kReopenInterval.count()) + " ms");
    AddSwitch(app, "--list-ports", options.listPorts,
              "print the serial ports found and exit (nothing else is done)");
}

void AddRunOptions(CLI::App& app, ViewerOptions& options) {
    AddSwitch(app, "--keep-going", options.keepGoing,
              "skip a bad reply (not a number, out of range, too long) instead of ending");
}

void AddDisplayOptions(CLI::App& app, ViewerOptions& options) {
    AddWholeNumber(app, "--frames", options.frames, 1, std::numeric_limits<uint64_t>::max(),
                   "stop after N frames drawn, with status 0 (default: run until stopped)");
    AddLookOptions(app, options);
}

std::optional<std::string> CheckDisplayOptions(const ViewerOptions& options) {
    if (options.live && NumbersOnStandardOutput(options)) {
        return "--live draws on standard output, where --csv - puts the numbers";
    }
    if (options.live && isatty(STDOUT_FILENO) != 1) {
        return "--live wants standard output to be a terminal";
    }
    if (options.live && options.quiet)
        return "--live draws in the terminal, which --quiet keeps empty";
    return std::nullopt;
}

namespace {

std::string NoEmptyPath(const std::string& path) {
    return path.empty() ? "wants a file name" : "";
}

CLI::Option* AddPath(CLI::App& app, const std::string& name, std::string& target,
                     const std::string& help) {
    return app.add_option(name, target, help)->type_name("FILE")->check(NoEmptyPath);
}

}  // namespace

void AddKeepOptions(CLI::App& app, ViewerOptions& options) {
    auto* record = AddPath(app, "--record", options.record,
                           "write every reply, exactly as received and with its time, to a new "
                           "recording FILE");
    app.add_flag("--force", options.force, "let --record replace an existing FILE")->needs(record);
    auto* replay = AddPath(app, "--replay", options.replay,
                           "draw the replies of a recording instead of asking a device");
    for (const char* line : {"--device", "--baud"}) {
        if (auto* option = app.get_option_no_throw(line)) replay->excludes(option);
    }
    AddDecimal(app, "--speed", options.speed, kSlowestReplay, kFastestReplay, true,
               "replay X times as fast as recorded (0: as fast as it can)")
        ->default_str("1")
        ->needs(replay);
    auto* snapshot = AddPath(app, "--snapshot", options.snapshot,
                             "write the last frame drawn as a PNG picture to FILE at the end");
    AddWholeNumber(app, "--snapshot-every", options.snapshotEvery, 1,
                   std::numeric_limits<uint64_t>::max(),
                   "instead, write frames N, 2N, 3N, ... each to a file of its own, named by "
                   "--snapshot with %d (or %06d) for the frame's number")
        ->needs(snapshot);
    auto* scale = AddWholeNumber(app, "--scale", options.scale, 1, kLargestScale,
                                 "picture pixels per reading, on each side")
                      ->default_str(std::to_string(options.scale));
    AddWholeNumber(app, "--width", options.width, kSensorColumns, kLargestWidth,
                   "instead, --snapshot's pictures (and the s key's) W pixels wide, their height "
                   "from the sensor's shape")
        ->type_name("W")
        ->excludes(scale);
    app.add_flag("--smooth", options.smooth,
                 "blend the pictures, and the live view's, between cell centres");
    AddPath(app, "--csv", options.csv,
            "append each frame's time and readings to FILE as a line of comma-separated values "
            "(- for standard output, which then shows no drawing)");
}

void AddServeOptions(CLI::App& app, ViewerOptions& options) {
    auto serve = [&options](const std::string& text) {
        if (!ParseServeAddress(text)) {
            throw CLI::ValidationError(RangeComplaint(
                "--serve", "PORT or ADDR:PORT (an IP address, a port from 1 to 65535)", text));
        }
        options.serve = text;
    };
    app.add_option_function<std::string>(
           "--serve", serve,
           std::string("also show the frames to browsers at http://ADDR:PORT/ (ADDR defaults "
                       "to ") +
               kDefaultServeHost + ", this machine only; 0.0.0.0 is every network)")
        ->type_name("[ADDR:]PORT");
    app.add_flag("--quiet", options.quiet, "draw nothing in the terminal");
}

void AddDetectOptions(CLI::App& app, ViewerOptions& options) {
    auto* detect = app.add_flag(
        "--detect", options.detect,
        "count the people in view, whoever is there from the first frame on: the live view "
        "marks them and says how many, --csv, --serve and the page tell it too");
    AddDecimal(app, "--detect-margin", options.detectMargin, kLeastDetectMargin,
               kLargestDetectMargin, false,
               "with --detect, a person is at least this many degrees warmer than the room "
               "(more where the sensor's noise asks for it)")
        ->type_name("DEGREES")
        ->default_str(ShortestText(options.detectMargin))
        ->needs(detect);
    AddWord<DoorEdge>(
        app, "--door", ParseDoorEdge, kDoorWords, [&options](DoorEdge e) { options.door = e; },
        "with --detect, this edge of the picture as drawn (after --flip and --rotate) is a door: "
        "count who came in and went out over it")
        ->type_name("top|bottom|left|right")
        ->needs(detect);
}

}  // namespace vz::heatmap
