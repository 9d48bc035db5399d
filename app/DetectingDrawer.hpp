#pragma once

#include <memory>

#include "detect/Detector.hpp"
#include "viewer/loop/FrameDrawer.hpp"
#include "viewer/loop/RunFrames.hpp"

namespace vz::heatmap {

// Runs the detector on each frame and hands the frame, with what it found, to the drawers. A
// turn of the picture (the live view's keys change the loop's settings) starts the detector
// afresh, since the room it learnt lies another way round.
class DetectingDrawer : public FrameDrawer {
public:
    DetectingDrawer(std::unique_ptr<FrameDrawer> drawers, const DetectSettings& settings,
                    const LoopSettings& loop);
    void Draw(const Frame& frame) override;
    void Finish() override { drawers_->Finish(); }

private:
    std::unique_ptr<FrameDrawer> drawers_;
    Detector detector_;
    const LoopSettings& loop_;
    Flip flip_;
    Rotation rotation_;
    Frame frame_;  // reused from frame to frame
};

}  // namespace vz::heatmap
