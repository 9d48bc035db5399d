/*
 * Takes a program from its arguments to its exit status: options are declared, parsed, checked
 * together and only then run, and whatever is thrown after parsing becomes one reported line and a
 * status.
 */
#include "app/RunProgram.hpp"

#include "app/ViewerCommandLine.hpp"
#include "cli/CommandLine.hpp"
#include "util/UsageError.hpp"

namespace vz::heatmap {

int RunProgram(const Program& program, int argc, char** argv) {
    // Declared before app, whose option callbacks keep references to it, so that it is destroyed
    // after them.
    ViewerOptions options;
    const auto app = MakeCommandLine(program.name, program.description);
    const std::vector<OutputDriver> outputs = ViewerOutputs::Entries();
    AddViewerOptions(*app, options, outputs, program.withLine);
    if (program.addOwnOptions) program.addOwnOptions(*app, options);
    // A status here means that parsing has already settled the outcome, so neither the checks nor
    // run happen.
    if (auto status = ParseCommandLine(*app, argc, argv)) return *status;
    try {
        CheckViewerOptions(options, outputs);
        program.run(options);
    } catch (const UsageError& refused) {
        // Handlers are tried in order, so this one stands before the general one; it also takes a
        // UsageError thrown from inside run, such as a refused recording.
        return ReportFailure(program.name, refused.what(), kUsageStatus);
    } catch (const std::exception& failure) {
        return ReportFailure(program.name, program.describeFailure(failure, options), 1);
    } catch (...) {
        return ReportFailure(program.name, "unknown error", 1);
    }
    return 0;
}

}  // namespace vz::heatmap
