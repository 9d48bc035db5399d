#pragma once

#include <string>

#include "viewer/frame/Frame.hpp"

namespace vz::heatmap {

// The frame as browsers get it, one line:
//   {"frame":N,"time":"2026-12-22T05:14:03.250Z","rows":R,"cols":C,"readings":[...],"min":X,"max":X,"mean":X}
// with the grid's cells in drawing order. Each number is the shortest text that reads back as
// the same float; a cell without a reading, or with an infinite one, is null (so are min, max
// and mean when they are not finite: AppendJsonNumber). A frame that carries what the detector
// found (--detect) ends with
//   ,"people":N,"occupied":true,"persons":[{"row":R,"col":C,"peak":X},...]
// each person's centre in cells of the grid as drawn, counted from 0.
std::string FrameJson(const Frame& frame);

// Appends the detector's count as the frame's JSON writes it: ,"people":N,"occupied":BOOL
// (for the other JSON texts that carry it).
void AppendPeopleCount(std::string& json, const Detection& detection);

}  // namespace vz::heatmap
