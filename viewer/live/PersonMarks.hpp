#pragma once

#include <optional>
#include <string>
#include <vector>

#include "viewer/frame/Detection.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/term/GridRows.hpp"

namespace vz::heatmap {

// What stands at a person's centre: in colour "()" on the cell's colour, else "@".
constexpr const char* kColourPersonMark = "()";
constexpr const char* kGlyphPersonMark = "@";

// "  people N" for the status line with --detect; nothing without.
std::string PeopleNote(const std::optional<Detection>& detection);

// The columns of row where a person's centre lies (rounded to the nearest cell), in order.
std::vector<size_t> MarkedColumns(const std::optional<Detection>& detection, const Grid& grid,
                                  size_t row);

// Appends row of grid as AppendGridRow does, with a person's mark in each of the columns.
void AppendMarkedRow(std::string& out, const Grid& grid, size_t row, const CellLook& look,
                     const Range& range, const std::vector<size_t>& columns);

}  // namespace vz::heatmap
