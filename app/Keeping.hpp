#pragma once

#include <ostream>

#include "app/ViewerOptions.hpp"
#include "viewer/loop/FrameDrawer.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// What --csv takes for standard output.
constexpr const char* kStandardOutputName = "-";

// The checks between the options of keeping that the command line cannot make, before
// anything is opened: a --snapshot-every pattern without its one number, --record onto the
// file being replayed, a picture whose folder is missing or read-only. Throws UsageError.
void CheckKeepOptions(const ViewerOptions& options);

// The reply hook of --record, which makes the recording at once (and refuses an existing one
// with UsageError); none without it.
ReplyObserver BuildRecorder(const ViewerOptions& options);

// True when the numbers go to standard output (--csv -), which then carries nothing else.
bool NumbersOnStandardOutput(const ViewerOptions& options);

// Adds the drawers of --snapshot, --snapshot-every and --csv; out is standard output.
void AddKeepDrawers(TeeDrawer& drawers, const ViewerOptions& options, std::ostream& out);

}  // namespace vz::heatmap
