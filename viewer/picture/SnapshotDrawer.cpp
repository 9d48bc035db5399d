/*
 * Two outputs that turn frames into picture files: one only stores the newest grid and writes it
 * once at Finish, the other writes during the run and keeps no frame.
 */
#include "viewer/picture/SnapshotDrawer.hpp"

#include <utility>

#include "viewer/picture/Snapshot.hpp"

namespace vz::heatmap {

SnapshotDrawer::SnapshotDrawer(std::string path, const PictureSettings& settings)
    : path_(std::move(path)), settings_(settings) {}

void SnapshotDrawer::Write(const Frame& frame) {
    last_ = frame.grid;  // the cells' storage is reused from the second frame on
    drawn_ = true;
}

void SnapshotDrawer::Finish() {
    if (drawn_) WriteSnapshot(path_, last_, settings_);
}

SnapshotSeriesDrawer::SnapshotSeriesDrawer(const FramePattern& pattern, uint64_t every,
                                           const PictureSettings& settings)
    : pattern_(pattern), every_(every), settings_(settings) {}

void SnapshotSeriesDrawer::Write(const Frame& frame) {
    // every_ must not be 0, as the remainder would be undefined; with 5, frame 10 is written and
    // 11 is not.
    if (frame.number % every_ == 0)
        WriteSnapshot(pattern_.Fill(frame.number), frame.grid, settings_);
}

}  // namespace vz::heatmap
