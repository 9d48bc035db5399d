#include "app/outputs/SnapshotDriver.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <limits>

#include "app/SettingsOf.hpp"
#include "app/ViewerOptions.hpp"
#include "cli/CommandLine.hpp"
#include "cli/FileOption.hpp"
#include "cli/Numbers.hpp"
#include "fleet/FleetSnapshots.hpp"
#include "util/TempBeside.hpp"
#include "util/UsageError.hpp"
#include "viewer/picture/FramePattern.hpp"
#include "viewer/picture/SnapshotDrawer.hpp"

namespace vz::heatmap {

namespace {

// The file the first picture goes to: --snapshot's, or the first of --snapshot-every's.
std::string FirstPicture(const SnapshotOptions& options) {
    if (options.snapshotEvery == 0) return options.snapshot;
    return FramePattern::Parse(options.snapshot)->Fill(options.snapshotEvery);
}

// A picture is written only at the end, or frames later; a folder it cannot be made in (one
// that is missing or read-only) is told now. The file is made beside its name and then moved,
// so that is what is tried. A FIFO or device named is written into as it is, and not tried.
void CheckPictureFolder(const SnapshotOptions& options) {
    if (options.snapshot.empty()) return;
    const std::string picture = FirstPicture(options);
    struct stat info {};
    if (stat(picture.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return;
    const TempFile probe = MakeTempBeside(picture);
    if (!probe.fd) {
        throw UsageError("cannot write the picture " + picture + ": " + std::strerror(errno));
    }
    unlink(probe.path.c_str());
}

}  // namespace

void SnapshotDriver::AddOptions(CLI::App& app, ViewerOptions& options) {
    auto* snapshot =
        AddFileOption(app, "--snapshot", options.snapshot,
                      "write the last frame drawn as a PNG picture to FILE at the end");
    AddWholeNumber(app, "--snapshot-every", options.snapshotEvery, 1,
                   std::numeric_limits<uint64_t>::max(),
                   "instead, write frames N, 2N, 3N, ... each to a file of its own, named by "
                   "--snapshot with %d (or %06d) for the frame's number")
        ->needs(snapshot);
}

void SnapshotDriver::Check(const ViewerOptions& options) {
    if (options.snapshotEvery > 0 && !FramePattern::Parse(options.snapshot)) {
        throw UsageError(
            RangeComplaint(
                "--snapshot",
                "a name with one %d or %0Nd for the frame's number (with --snapshot-every)",
                options.snapshot) +
            kTryHelp);
    }
    CheckPictureFolder(options);
}

std::unique_ptr<FrameOutput> SnapshotDriver::Open(const ViewerOptions& options, OutputRun&) {
    const PictureSettings pictures = PictureSettingsOf(options);
    if (options.snapshotEvery > 0) {
        return std::make_unique<SnapshotSeriesDrawer>(*FramePattern::Parse(options.snapshot),
                                                      options.snapshotEvery, pictures);
    }
    if (options.snapshot.empty()) return nullptr;
    return std::make_unique<SnapshotDrawer>(options.snapshot, pictures);
}

std::unique_ptr<FleetOutput> SnapshotDriver::OpenFleet(const ViewerOptions& options,
                                                       FleetOutputRun&) {
    if (options.snapshot.empty()) return nullptr;
    return std::make_unique<FleetSnapshots>(options.snapshot, options.snapshotEvery,
                                            PictureSettingsOf(options));
}

}  // namespace vz::heatmap
