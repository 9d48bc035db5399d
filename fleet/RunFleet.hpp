#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "fleet/Fleet.hpp"
#include "fleet/FleetIntake.hpp"
#include "fleet/FleetOutput.hpp"

namespace vz::heatmap {

struct FleetRunSettings {
    std::optional<uint64_t> frameLimit;  // frames of all sensors together
    // Asked between rounds (the keys, the signals); false ends the run.
    std::function<bool()> keepGoing;
    // Asked between rounds too: throws to end the run (the broker's refusal).
    std::function<void()> check;
};

// The fleet's loop: takes what the intake let through into fleet and hands each frame taken
// to output, until the limit or keepGoing ends it; then Finish.
void RunFleet(FleetIntake& intake, Fleet& fleet, FleetOutput& output,
              const FleetRunSettings& settings);

}  // namespace vz::heatmap
