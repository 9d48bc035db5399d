#pragma once

#include <string>

#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

// PREFIX/state, retained, for dashboards that want figures rather than frames:
//   {"time":"2026-12-22T05:14:03.250Z","frame":N,"fps":X,"min":X,"max":X,"mean":X,
//    "hottest":{"row":R,"col":C}}
// figures of the grid as drawn; min, max, mean and hottest are null when no cell has a reading.
// A frame that carries what the detector found (--detect) adds ,"people":N,"occupied":true|false
// before the closing brace.
std::string StateJson(const Frame& frame, double fps);

}  // namespace vz::heatmap
