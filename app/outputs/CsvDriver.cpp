/*
 * Turns the text of --csv into a writer of lines, for one sensor or for a fleet, aimed at the
 * run's own stream or at a named file.
 */
#include "app/outputs/CsvDriver.hpp"

#include "app/ViewerOptions.hpp"
#include "cli/FileOption.hpp"
#include "fleet/FleetCsv.hpp"
#include "viewer/keep/CsvOutput.hpp"

namespace vz::heatmap {

void CsvDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    AddFileOption(app, "--csv", options.csv,
                  "append each frame's time and readings to FILE as a line of comma-separated "
                  "values (- for standard output, which then shows no drawing)");
}

std::unique_ptr<FrameOutput> CsvDriver::Open(const ViewerOptions& options, OutputRun& run) {
    // Tested ahead of the file case: "-" is a non-empty name too, and would otherwise be opened as
    // a file.
    if (options.NumbersOnStandardOutput()) {
        return std::make_unique<CsvOutput>(run.out, "standard output");
    }
    // Null means not asked for, and FanOut passes over it.
    if (options.csv.empty()) return nullptr;
    return std::make_unique<CsvOutput>(options.csv);
}

std::unique_ptr<FleetOutput> CsvDriver::OpenFleet(const ViewerOptions& options,
                                                  FleetOutputRun& run) {
    if (options.NumbersOnStandardOutput()) {
        return std::make_unique<FleetCsv>(run.out, "standard output");
    }
    if (options.csv.empty()) return nullptr;
    return std::make_unique<FleetCsv>(options.csv);
}

}  // namespace vz::heatmap
