#pragma once

#include <atomic>

namespace vz::heatmap {

// Makes SIGINT, SIGTERM and SIGHUP set the returned flag instead of ending the program, so
// that it can stop in its own time and clean up. Ignores SIGPIPE: a closed output then shows
// as a failed write, which the program reports, instead of ending it without a word.
const std::atomic<bool>& StopOnSignals();

// The signal that asked for the stop first; 0 while none has.
int StopSignal();

// Once the program has cleaned up: ends the process by the stop signal when it was SIGINT or
// SIGHUP, as a shell expects of a program interrupted at its terminal or left by it. Returns
// otherwise: SIGTERM asks for an orderly end, which status 0 reports.
void EndByStopSignal();

}  // namespace vz::heatmap
