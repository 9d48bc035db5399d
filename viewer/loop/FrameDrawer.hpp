#pragma once

#include <memory>
#include <vector>

#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

// Where the frames go: the scrolling text of the terminal, a live view, a picture, a file.
// A drawer throws when it cannot draw.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void Draw(const Frame& frame) = 0;
    // Called once when the run ends after the last frame, also when a failure ends it; for
    // pictures and files.
    virtual void Finish() {}
};

// Several drawers, each given every frame in turn.
class TeeDrawer : public FrameDrawer {
public:
    void Add(std::unique_ptr<FrameDrawer> drawer) { drawers_.push_back(std::move(drawer)); }
    bool empty() const { return drawers_.empty(); }
    void Draw(const Frame& frame) override {
        for (auto& drawer : drawers_)
            drawer->Draw(frame);
    }
    void Finish() override {
        for (auto& drawer : drawers_)
            drawer->Finish();
    }

private:
    std::vector<std::unique_ptr<FrameDrawer>> drawers_;
};

}  // namespace vz::heatmap
