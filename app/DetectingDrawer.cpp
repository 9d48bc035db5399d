/*
 * Puts the detector in front of the drawers: the frame passed in is const, so each one is copied
 * and the detection added to the copy.
 */
#include "app/DetectingDrawer.hpp"

namespace vz::heatmap {

DetectingDrawer::DetectingDrawer(std::unique_ptr<FrameDrawer> drawers,
                                 const DetectSettings& settings, const LoopSettings& loop)
    : drawers_(std::move(drawers)),
      detector_(settings),
      loop_(loop),
      flip_(loop.flip),
      rotation_(loop.rotation) {}

void DetectingDrawer::Draw(const Frame& frame) {
    // loop_ refers to the caller's settings, so a turn made between frames shows up here.
    // Restarting before Next makes this frame the first one learnt from.
    if (loop_.flip != flip_ || loop_.rotation != rotation_) {
        flip_ = loop_.flip;
        rotation_ = loop_.rotation;
        detector_.Restart();
    }
    frame_ = frame;
    frame_.detection = detector_.Next(frame.grid, frame.time);
    drawers_->Draw(frame_);
}

}  // namespace vz::heatmap
