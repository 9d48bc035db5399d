#include "app/Keeping.hpp"

#include "app/SettingsOf.hpp"

#include <sys/stat.h>

#include <memory>

#include "cli/CommandLine.hpp"
#include "cli/Numbers.hpp"
#include "cli/UsageError.hpp"
#include "viewer/keep/CsvDrawer.hpp"
#include "viewer/keep/RecordingWriter.hpp"
#include "viewer/picture/FramePattern.hpp"
#include "viewer/picture/SnapshotDrawer.hpp"

namespace vz::heatmap {

namespace {

bool SameFile(const std::string& one, const std::string& other) {
    struct stat first {
    }, second{};
    return one == other || (stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
                            first.st_dev == second.st_dev && first.st_ino == second.st_ino);
}

}  // namespace

void CheckKeepOptions(const ViewerOptions& options) {
    if (options.snapshotEvery > 0 && !FramePattern::Parse(options.snapshot)) {
        throw UsageError(
            RangeComplaint(
                "--snapshot",
                "a name with one %d or %0Nd for the frame's number (with --snapshot-every)",
                options.snapshot) +
            kTryHelp);
    }
    if (!options.record.empty() && !options.replay.empty() &&
        SameFile(options.record, options.replay)) {
        throw UsageError("--record and --replay name the same file, " + options.replay + kTryHelp);
    }
}

ReplyObserver BuildRecorder(const ViewerOptions& options) {
    if (options.record.empty()) return {};
    auto writer = std::make_shared<RecordingWriter>(options.record, options.force);
    return [writer](const std::string& reply) {
        writer->Write(reply, std::chrono::system_clock::now());
    };
}

bool NumbersOnStandardOutput(const ViewerOptions& options) {
    return options.csv == kStandardOutputName;
}

void AddKeepDrawers(TeeDrawer& drawers, const ViewerOptions& options, std::ostream& out) {
    const PictureSettings pictures = PictureSettingsOf(options);
    if (options.snapshotEvery > 0) {
        drawers.Add(std::make_unique<SnapshotSeriesDrawer>(*FramePattern::Parse(options.snapshot),
                                                           options.snapshotEvery, pictures));
    } else if (!options.snapshot.empty()) {
        drawers.Add(std::make_unique<SnapshotDrawer>(options.snapshot, pictures));
    }
    if (NumbersOnStandardOutput(options)) {
        drawers.Add(std::make_unique<CsvDrawer>(out, "standard output"));
    } else if (!options.csv.empty()) {
        drawers.Add(std::make_unique<CsvDrawer>(options.csv));
    }
}

}  // namespace vz::heatmap
