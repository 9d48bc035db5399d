#include "app/Keeping.hpp"

#include "app/SettingsOf.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "cli/CommandLine.hpp"
#include "cli/Numbers.hpp"
#include "cli/UsageError.hpp"
#include "util/TempBeside.hpp"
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

// The file the first picture goes to: --snapshot's, or the first of --snapshot-every's.
std::string FirstPicture(const ViewerOptions& options) {
    if (options.snapshotEvery == 0) return options.snapshot;
    return FramePattern::Parse(options.snapshot)->Fill(options.snapshotEvery);
}

// A picture is written only at the end, or frames later; a folder it cannot be made in (one
// that is missing or read-only) is told now. The file is made beside its name and then moved,
// so that is what is tried. A FIFO or device named is written into as it is, and not tried.
void CheckPictureFolder(const ViewerOptions& options) {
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
    CheckPictureFolder(options);
}

ReplyObserver BuildRecorder(const ViewerOptions& options) {
    if (options.record.empty()) return {};
    // Into the sensor, the recording's "@" would be requests; said apart from other terminals.
    if (options.replay.empty() && SameFile(options.record, options.device)) {
        throw UsageError("cannot record to " + options.record + ": it is the device being read");
    }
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
