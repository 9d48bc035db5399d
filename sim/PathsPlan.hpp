#pragma once

#include "sim/Paths.hpp"
#include "sim/PeoplePlan.hpp"

namespace vz::heatmap {

// The people of a recorded sequence as walkers, each where they were labelled at the sequence's
// own pace (straight on between its frames), in a room made up around them: where someone sat
// for a while the seat stays warm after, and each desk sat at has a warm machine on it, a
// computer or a monitor a few cells from the sitter, on from the start, one of them (at the
// longest sitter's desk) switched on while they sit there. Repeats at the sequence's end.
PeoplePlan PlanFromPaths(const PathsSequence& sequence);

}  // namespace vz::heatmap
