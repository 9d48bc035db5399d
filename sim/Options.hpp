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
