/*
 * Gives command-line programs a common start and one form of error line. A program gets its parser
 * from MakeCommandLine, adds its own options, then calls ParseCommandLine, which either lets it go
 * on or hands back an exit status.
 */
#include "cli/CommandLine.hpp"

#include <iostream>

#include "cli/StandardDescriptors.hpp"

namespace vz::heatmap {

int ReportFailure(const std::string& program, const std::string& what, int status) {
    // Written in one piece so that the line is never split.
    const std::string line = program + ": " + what + "\n";
    std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    return status;
}

const char* SoftwareVersion() {
    return TAVREL_VERSION;
}

std::unique_ptr<CLI::App> MakeCommandLine(const std::string& program,
                                          const std::string& description) {
    auto app = std::make_unique<CLI::App>(description, program);
    app->set_version_flag("--version", program + " " + SoftwareVersion());
    app->get_formatter()->column_width(30);
    return app;
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    // Comes before parsing, since the handlers below print to these descriptors.
    if (!EnsureStandardDescriptors()) {
        return ReportFailure(app.get_name(),
                             "cannot open /dev/null for a closed standard descriptor", 1);
    }
    // The handlers go from the most derived type to the base: CallForVersion is a Success and
    // Success is a ParseError, so in another order --version or --help could end as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::Success& help) {
        return app.exit(help);  // prints the help on standard output
    } catch (const CLI::ParseError& error) {
        return ReportFailure(app.get_name(), std::string(error.what()) + kTryHelp, kUsageStatus);
    }
    // Empty means carry on; a held 0 means stop with success, so callers must test for a value,
    // not for zero.
    return std::nullopt;
}

}  // namespace vz::heatmap
