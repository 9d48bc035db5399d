#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vz::heatmap {

using WallTime = std::chrono::system_clock::time_point;

// The time in ISO 8601, in UTC, with this many digits of the second (0 to 9):
// "2026-12-22T05:14:03.250Z" for 3.
std::string IsoTime(WallTime time, int fractionDigits);
// The same appended to text, which allocates nothing once text has room.
void AppendIsoTime(std::string& text, WallTime time, int fractionDigits);

// The time that IsoTime wrote (any number of fraction digits, or none); nothing for any other
// text.
std::optional<WallTime> ParseIsoTime(const std::string& text);

// The local time as "YYYYMMDD-HHMMSS", for file names.
std::string FileNameTime(WallTime time);

}  // namespace vz::heatmap
