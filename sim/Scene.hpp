#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vz::heatmap {

// A thermal scene as the sensor would see it: a cool background (about 18 to 24), a warm
// body-sized blob (30 to 36) drifting across it, a small hot spot at 37 or above, and a
// little noise.
class Scene {
public:
    explicit Scene(uint32_t seed = 1);

    // The next frame's 768 readings, row-major, 32 to a row.
    std::vector<float> NextFrame();

private:
    uint64_t frame_ = 0;
    std::mt19937 random_;
};

}  // namespace vz::heatmap
