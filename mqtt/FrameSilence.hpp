#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vz::heatmap {

// How long a publisher may be quiet before its silence is said: a sensor sends ten frames a
// second, so this is thirty missed.
constexpr std::chrono::seconds kSilenceSaid{3};

// "no frame for N s" (whole seconds) when the last frame came kSilenceSaid or more before now;
// empty while frames come, and before the first (which is waited for, not missed).
std::string SilenceNote(const std::optional<std::chrono::steady_clock::time_point>& lastFrame,
                        std::chrono::steady_clock::time_point now);

}  // namespace vz::heatmap
