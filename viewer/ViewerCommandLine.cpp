#include "ViewerCommandLine.hpp"

#include <limits>

#include "Numbers.hpp"
#include "ReconnectingReplies.hpp"
#include "Switch.hpp"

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
}
