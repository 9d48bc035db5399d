/*
 * Opens the listed outputs stage by stage and relays frames to them.
 */
#include "app/outputs/FanOut.hpp"

namespace vz::heatmap {

// opened_ is sized from the member, since the parameter has been moved from; drivers_ must stay
// declared before opened_.
FanOut::FanOut(std::vector<OutputDriver> drivers)
    : drivers_(std::move(drivers)), opened_(drivers_.size()) {}

void FanOut::Open(Opens when, const ViewerOptions& options, OutputRun& run) {
    for (size_t i = 0; i < drivers_.size(); ++i) {
        if (drivers_[i].opens == when) opened_[i] = drivers_[i].open(options, run);
    }
}

void FanOut::Write(const Frame& frame) {
    for (const auto& output : opened_) {
        if (output) output->Write(frame);
    }
}

void FanOut::Finish() {
    for (const auto& output : opened_) {
        if (output) output->Finish();
    }
}

}  // namespace vz::heatmap
