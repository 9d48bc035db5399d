#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// The command line of the simulator programs. Options a program does not offer are refused.
struct SimOptions {
    std::optional<uint64_t> frames;
    double fps = 8;
    uint64_t bytesPerSecond = 0;
    std::string link;
    bool help = false;
};

struct OptionSet {
    bool link = false;
    bool bytesPerSecond = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError for an unknown option, a missing value or one that is not a number.
SimOptions ParseOptions(int argc, char** argv, OptionSet offered);

// Writes "program: what" as one line to standard error and returns status.
int ReportFailure(const char* program, const std::string& what, int status);

// Parses the command line into options. Returns the status to exit with when the program is
// done already: 0 after printing help, 2 after a one-line usage error.
std::optional<int> ParseCommandLine(int argc, char** argv, OptionSet offered, const char* program,
                                    const char* help, SimOptions& options);
