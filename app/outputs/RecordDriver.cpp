/*
 * Checks that a recording would not land on its own source, then hooks a writer into the loop's
 * replies.
 */
#include "app/outputs/RecordDriver.hpp"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <chrono>

#include "app/ViewerOptions.hpp"
#include "cli/CommandLine.hpp"
#include "cli/FileOption.hpp"
#include "util/UsageError.hpp"
#include "viewer/keep/RecordingWriter.hpp"

namespace vz::heatmap {

namespace {

// Device and inode numbers catch one file under two names, such as a.rec and ./a.rec or a link. If
// either stat fails, as for a recording not made yet, only equal names match.
bool SameFile(const std::string& one, const std::string& other) {
    struct stat first {
    }, second{};
    return one == other || (stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
                            first.st_dev == second.st_dev && first.st_ino == second.st_ino);
}

}  // namespace

void RecordDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    auto* record = AddFileOption(app, "--record", options.record,
                                 "write every reply, exactly as received and with its time, to a "
                                 "new recording FILE");
    app.add_flag("--force", options.force, "let --record replace an existing FILE")->needs(record);
}

void RecordDriver::Check(const ViewerOptions& options) {
    // The tests for empty come first, since with neither option given the two empty names would
    // compare equal.
    if (!options.record.empty() && !options.replay.empty() &&
        SameFile(options.record, options.replay)) {
        throw UsageError("--record and --replay name the same file, " + options.replay + kTryHelp);
    }
}

std::unique_ptr<FrameOutput> RecordDriver::Open(const ViewerOptions& options, OutputRun& run) {
    if (options.record.empty()) return nullptr;
    // Into the sensor, the recording's "@" would be requests; said apart from other terminals.
    if (options.replay.empty() && SameFile(options.record, options.device)) {
        throw UsageError("cannot record to " + options.record + ": it is the device being read");
    }
    // Shared because std::function needs a callable it can copy. Once Open returns, the hook and
    // its copies are the writer's owners, so the recording stays open as long as they do.
    auto writer = std::make_shared<RecordingWriter>(options.record, options.force);
    run.loop.onReply = [writer](const std::string& reply) {
        writer->Write(reply, std::chrono::system_clock::now());
    };
    return nullptr;
}

}  // namespace vz::heatmap
