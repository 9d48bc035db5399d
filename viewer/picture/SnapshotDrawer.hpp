#pragma once

#include <cstdint>
#include <string>

#include "viewer/loop/FrameOutput.hpp"
#include "viewer/picture/FramePattern.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// Keeps the last frame drawn and writes its picture to path when the run ends (nothing when
// no frame was drawn).
class SnapshotDrawer : public FrameOutput {
public:
    SnapshotDrawer(std::string path, const PictureSettings& settings);
    void Write(const Frame& frame) override;
    void Finish() override;

private:
    std::string path_;
    PictureSettings settings_;
    Grid last_;
    bool drawn_ = false;
};

// Writes the picture of every Nth frame (N, 2N, 3N, ...) to its own file, named by the
// pattern filled with the frame's number.
class SnapshotSeriesDrawer : public FrameOutput {
public:
    SnapshotSeriesDrawer(const FramePattern& pattern, uint64_t every,
                         const PictureSettings& settings);
    void Write(const Frame& frame) override;

private:
    FramePattern pattern_;
    uint64_t every_;
    PictureSettings settings_;
};

}  // namespace vz::heatmap
