/*
 * Words a publisher's silence in whole seconds, rounded down: 2.9 s gives an empty note, 3.7 s
 * gives "no frame for 3 s".
 */
#include "mqtt/FrameSilence.hpp"

namespace vz::heatmap {

std::string SilenceNote(const std::optional<std::chrono::steady_clock::time_point>& lastFrame,
                        std::chrono::steady_clock::time_point now) {
    if (!lastFrame || now - *lastFrame < kSilenceSaid) return "";
    const auto quiet = std::chrono::duration_cast<std::chrono::seconds>(now - *lastFrame);
    return "no frame for " + std::to_string(quiet.count()) + " s";
}

}  // namespace vz::heatmap
