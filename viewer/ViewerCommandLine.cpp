#include "ViewerCommandLine.hpp"

#include <limits>

#include "Numbers.hpp"
#include "ServeAddress.hpp"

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
}

void AddDisplayOptions(CLI::App& app, ViewerOptions& options) {
    AddWholeNumber(app, "--frames", options.frames, 1, std::numeric_limits<uint64_t>::max(),
                   "stop after N frames drawn, with status 0 (default: run until stopped)");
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
