#pragma once

#include <vector>

// Where the frames go: the scrolling text of the terminal, a live view, a picture. Each frame
// is the readings of one reply, in arrival order; a drawer throws when it cannot draw.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void Draw(const std::vector<float>& readings) = 0;
};
