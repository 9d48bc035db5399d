#pragma once

#include <CLI/CLI.hpp>
#include <exception>
#include <functional>
#include <string>

#include "app/ViewerOptions.hpp"

namespace vz::heatmap {

// One of the viewer's programs: what sets it apart from the others.
struct Program {
    std::string name;         // what its messages begin with
    std::string description;  // for --help
    bool withLine = false;    // the sensor's line, --keep-going and --subscribe (heatmap's own)
    std::function<void(CLI::App&, ViewerOptions&)> addOwnOptions;  // optional, after the viewer's
    std::function<void(const ViewerOptions&)> run;
    // The failure that ended run, as its message says it.
    std::function<std::string(const std::exception&, const ViewerOptions&)> describeFailure;
};

// A whole run of program from its command line to its exit status: the viewer's options and
// its own, their checks, then its run; a usage error is one line and status 2, a failure one
// line and status 1.
int RunProgram(const Program& program, int argc, char** argv);

}  // namespace vz::heatmap
