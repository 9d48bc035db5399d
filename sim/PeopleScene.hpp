#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "sim/PeoplePlan.hpp"

namespace vz::heatmap {

// A room seen from the ceiling, with people walking through it as the plan says, and with what
// makes counting them hard: noise, a fixed pattern of the sensor's own, a slow drift of the
// whole room, one-frame flashes of warmth, a radiator there from the start, and a lamp switched
// on after a minute. Each frame also tells how many people are truly in view.
class PeopleScene {
public:
    // Frames come framePeriod seconds of the scene apart.
    PeopleScene(PeoplePlan plan, double framePeriod, uint32_t seed = 1);

    // The next frame's 768 readings, row-major, 32 to a row.
    std::vector<float> NextFrame();
    // How many people were in view in the last frame: those whose middle was on the grid.
    size_t TrueCount() const { return trueCount_; }
    // Where the plan has a door: how many came in and went out through it, up to the last frame.
    size_t Entered() const { return entered_; }
    size_t Left() const { return left_; }
    bool HasDoor() const { return plan_.doorAtTop; }

private:
    float Room(size_t row, size_t col, double t) const;
    float People(size_t row, size_t col, double t) const;
    void PlanFlash(double t);

    PeoplePlan plan_;
    double framePeriod_;
    uint64_t frame_ = 0;
    std::mt19937 random_;
    std::vector<float> pattern_;  // the sensor's fixed offsets, cell by cell
    double nextFlash_ = 0;
    int flashRow_ = -1, flashCol_ = -1;
    size_t trueCount_ = 0;
    std::vector<DoorCrossings> crossings_;  // the walkers', where the plan has a door
    size_t entered_ = 0, left_ = 0;
};

}  // namespace vz::heatmap
