#pragma once

#include <memory>
#include <vector>

#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

// The list's outputs that a run opened, each given every frame in the list's order.
class FanOut : public FrameOutput {
public:
    explicit FanOut(std::vector<OutputDriver> drivers);
    // Opens the outputs of the list that open at when, those that options ask for.
    void Open(Opens when, const ViewerOptions& options, OutputRun& run);
    void Write(const Frame& frame) override;
    void Finish() override;

private:
    std::vector<OutputDriver> drivers_;
    std::vector<std::unique_ptr<FrameOutput>> opened_;  // by place in the list; null for none
};

}  // namespace vz::heatmap
