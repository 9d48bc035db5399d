/*
 * Registers the viewer's options on a CLI11 app, whose parse then writes the values into a
 * ViewerOptions. The app keeps references to that object and its members, so it must stay alive
 * and in place until parsing is done. Rules between options, such as one needing or excluding
 * another, are declared here with needs and excludes and enforced by CLI11 during the parse.
 */
#include "ViewerCommandLine.hpp"

#include <limits>

#include "Numbers.hpp"
#include "Picture.hpp"
#include "ReplayReplies.hpp"
#include "ServeAddress.hpp"

void AddLineOptions(CLI::App& app, ViewerOptions& options) {
    // Stores the path only after the check, so a refused one leaves options.device as it was.
    auto device = [&options](const std::string& path) {
        if (path.empty()) throw CLI::ValidationError("--device wants a path");
        options.device = path;
    };
    // An option that works through a callback has no variable CLI11 could read a default from, so
    // the help gets it as text.
    app.add_option_function<std::string>("-d,--device", device, "the sensor's serial device")
        ->type_name("PATH")
        ->default_str(options.device);
    AddWholeNumber(app, "-b,--baud", options.baud, 1, std::numeric_limits<uint32_t>::max(),
                   "line speed in baud (any number the device takes)")
        ->default_str(std::to_string(options.baud));
}

void AddDisplayOptions(CLI::App& app, ViewerOptions& options) {
    // The minimum of 1 makes --frames 0 an error; a run without end is asked for by leaving the
    // option out.
    AddWholeNumber(app, "--frames", options.frames, 1, std::numeric_limits<uint64_t>::max(),
                   "stop after N frames drawn, with status 0 (default: run until stopped)");
}

namespace {

// CLI11 takes an empty string from a check as a pass and any other text as the complaint.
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
    // needs makes --force without --record an error instead of a flag that does nothing.
    app.add_flag("--force", options.force, "let --record replace an existing FILE")->needs(record);
    auto* replay = AddPath(app, "--replay", options.replay,
                           "draw the replies of a recording instead of asking a device");
    for (const char* line : {"--device", "--baud"}) {
        // get_option_no_throw gives null in an app that has no line options, so the exclusion is
        // left out there instead of failing. It also means that line options added after this call
        // would not be excluded.
        if (auto* option = app.get_option_no_throw(line)) replay->excludes(option);
    }
    // Tied to --replay, since the speed plays no part when a device is asked.
    AddDecimal(app, "--speed", options.speed, kSlowestReplay, kFastestReplay, true,
               "replay X times as fast as recorded (0: as fast as it can)")
        ->default_str("1")
        ->needs(replay);
    auto* snapshot = AddPath(app, "--snapshot", options.snapshot,
                             "write the last frame drawn as a PNG picture to FILE at the end");
    // Depends on --snapshot because that option's value supplies the pattern for the file names.
    AddWholeNumber(app, "--snapshot-every", options.snapshotEvery, 1,
                   std::numeric_limits<uint64_t>::max(),
                   "instead, write frames N, 2N, 3N, ... each to a file of its own, named by "
                   "--snapshot with %d (or %06d) for the frame's number")
        ->needs(snapshot);
    AddWholeNumber(app, "--scale", options.scale, 1, kLargestScale,
                   "picture pixels per reading, on each side")
        ->default_str(std::to_string(options.scale));
    app.add_flag("--smooth", options.smooth, "blend the pictures between cell centres");
    // The check in AddPath refuses only an empty name, so - passes through into options.csv like
    // any other.
    AddPath(app, "--csv", options.csv,
            "append each frame's time and readings to FILE as a line of comma-separated values "
            "(- for standard output, which then shows no drawing)");
}

void AddServeOptions(CLI::App& app, ViewerOptions& options) {
    auto serve = [&options](const std::string& text) {
        // The parsed address serves only as a test here; options.serve keeps the text as it was
        // typed.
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
