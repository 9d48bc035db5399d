#pragma once

#include <memory>

#include "detect/Detector.hpp"
#include "viewer/loop/FrameOutput.hpp"
#include "viewer/loop/RunFrames.hpp"

namespace vz::heatmap {

// Runs the detector on each frame and hands the frame, with what it found, to the outputs. A
// turn of the picture (the live view's keys change the loop's settings) starts the detector
// afresh, since the room it learnt lies another way round.
class DetectingOutput : public FrameOutput {
public:
    DetectingOutput(std::unique_ptr<FrameOutput> outputs, const DetectSettings& settings,
                    const LoopSettings& loop);
    void Write(const Frame& frame) override;
    void Finish() override { outputs_->Finish(); }

private:
    std::unique_ptr<FrameOutput> outputs_;
    Detector detector_;
    const LoopSettings& loop_;
    Flip flip_;
    Rotation rotation_;
    Frame frame_;  // reused from frame to frame
};

}  // namespace vz::heatmap
