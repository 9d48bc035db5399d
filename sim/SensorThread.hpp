#pragma once

#include <atomic>
#include <functional>

#include "sim/PtyPair.hpp"

namespace vz::heatmap {

// Runs client while serve answers on pty's master in a thread of its own; serve is to return
// once stop is set, which happens when client is done. A failing sensor closes the master, so
// that a client waiting on the slave sees a hang-up instead of silence for ever; its failure
// is then what this throws, as "the simulated sensor failed: " and its text. Otherwise a
// failure of client's is thrown as it is.
void RunBesideSensor(PtyPair& pty, const std::function<void(const std::atomic<bool>& stop)>& serve,
                     const std::function<void()>& client);

}  // namespace vz::heatmap
