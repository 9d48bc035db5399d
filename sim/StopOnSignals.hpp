#pragma once

#include <atomic>

namespace vz::heatmap {

// Makes SIGINT, SIGTERM and SIGHUP set the returned flag instead of ending the program, so
// that it can stop in its own time and clean up. Ignores SIGPIPE: a closed output then shows
// as a failed write, which the program reports, instead of ending it without a word.
const std::atomic<bool>& StopOnSignals();

}  // namespace vz::heatmap
