/*
 * Adds the detector's findings to a copy of each frame before passing it on.
 */
#include "app/outputs/DetectingOutput.hpp"

namespace vz::heatmap {

DetectingOutput::DetectingOutput(std::unique_ptr<FrameOutput> outputs,
                                 const DetectSettings& settings, const LoopSettings& loop)
    : outputs_(std::move(outputs)),
      detector_(settings),
      loop_(loop),
      flip_(loop.flip),
      rotation_(loop.rotation) {}

void DetectingOutput::Write(const Frame& frame) {
    // Compared before Next runs, so the first frame after a turn already meets a restarted
    // detector.
    if (loop_.flip != flip_ || loop_.rotation != rotation_) {
        flip_ = loop_.flip;
        rotation_ = loop_.rotation;
        detector_.Restart();
    }
    // The caller's frame is const, so the detection goes on the copy.
    frame_ = frame;
    frame_.detection = detector_.Next(frame.grid, frame.time);
    outputs_->Write(frame_);
}

}  // namespace vz::heatmap
