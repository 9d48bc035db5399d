#include "Options.hpp"

#include <cmath>
#include <cstdlib>
#include <iostream>

namespace {

std::string ValueOf(int argc, char** argv, int& i) {
    if (i + 1 >= argc) throw UsageError(std::string(argv[i]) + " needs a value");
    return argv[++i];
}

uint64_t WholeNumber(const std::string& option, const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || text[0] == '-' || *end != '\0' || errno == ERANGE) {
        throw UsageError(option + " wants a whole number, not '" + text + "'");
    }
    return value;
}

double Rate(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0) {
        throw UsageError(option + " wants a number of 0 or more, not '" + text + "'");
    }
    return value;
}

}  // namespace

SimOptions ParseOptions(int argc, char** argv, OptionSet offered) {
    SimOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--frames") {
            options.frames = WholeNumber(option, ValueOf(argc, argv, i));
        } else if (option == "--fps") {
            options.fps = Rate(option, ValueOf(argc, argv, i));
        } else if (option == "--link" && offered.link) {
            options.link = ValueOf(argc, argv, i);
            if (options.link.empty()) throw UsageError("--link wants a path");
        } else if (option == "--bytes-per-second" && offered.bytesPerSecond) {
            options.bytesPerSecond = WholeNumber(option, ValueOf(argc, argv, i));
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    return options;
}

int ReportFailure(const char* program, const std::string& what, int status) {
    // Written in one piece so that the line is never split.
    const std::string line = std::string(program) + ": " + what + "\n";
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    return status;
}

std::optional<int> ParseCommandLine(int argc, char** argv, OptionSet offered, const char* program,
                                    const char* help, SimOptions& options) {
    try {
        options = ParseOptions(argc, argv, offered);
    } catch (const UsageError& e) {
        return ReportFailure(program, std::string(e.what()) + " (try --help)", 2);
    }
    if (options.help) {
        std::cout << help;
        return 0;
    }
    return std::nullopt;
}
