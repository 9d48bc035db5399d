#pragma once

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>

namespace vz::heatmap {

// The exit status of a command line that could not be used.
constexpr int kUsageStatus = 2;
// What ends every usage error's line.
constexpr const char* kTryHelp = " (try --help)";

// Writes "program: what" as one line to standard error and returns status.
int ReportFailure(const std::string& program, const std::string& what, int status);

// The programs' version, as --version prints it after the name.
const char* SoftwareVersion();

// A parser for one of our programs: its name, a description for --help, and --version.
std::unique_ptr<CLI::App> MakeCommandLine(const std::string& program,
                                          const std::string& description);

// First makes sure descriptors 0, 1 and 2 are open (see StandardDescriptors.hpp), then parses
// the command line. Returns the status to exit with when the program is done already:
// 0 after --help or --version (printed on standard output), kUsageStatus after a one-line
// usage error naming what was wrong.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

}  // namespace vz::heatmap
