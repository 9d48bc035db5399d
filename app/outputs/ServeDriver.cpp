/*
 * Turns --serve's text into an output that shows frames to browsers, for one viewer or for a
 * fleet. The text is checked while the command line is parsed and stored only if it passes. It is
 * parsed again by ServeSettingsOf when an output is opened, so both kinds of output get their
 * address and picture settings the same way.
 */
#include "app/outputs/ServeDriver.hpp"

#include <CLI/CLI.hpp>
#include <iostream>
#include <stdexcept>

#include "app/SettingsOf.hpp"
#include "app/ViewerOptions.hpp"
#include "cli/Numbers.hpp"
#include "fleet/serve/FleetServer.hpp"
#include "server/ServeOutput.hpp"

namespace vz::heatmap {

ServeSettings ServeSettingsOf(const ViewerOptions& options) {
    const std::optional<ServeAddress> address = ParseServeAddress(options.serve);
    if (!address) throw std::invalid_argument("not an address to serve on: " + options.serve);
    ServeSettings settings;
    settings.address = *address;
    settings.picture = PictureSettingsOf(options);
    return settings;
}

void ServeDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    // Holds options by reference, so they must outlive the app's parsing. A refusal here comes out
    // as a command-line error, before ServeSettingsOf could throw.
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
}

std::unique_ptr<FrameOutput> ServeDriver::Open(const ViewerOptions& options, OutputRun&) {
    // Empty text means --serve was not given.
    if (options.serve.empty()) return nullptr;
    return std::make_unique<ServeOutput>(ServeSettingsOf(options), std::cerr);
}

std::unique_ptr<FleetOutput> ServeDriver::OpenFleet(const ViewerOptions& options, FleetOutputRun&) {
    if (options.serve.empty()) return nullptr;
    return std::make_unique<FleetServer>(ServeSettingsOf(options), std::cerr);
}

}  // namespace vz::heatmap
