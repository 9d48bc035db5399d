#include "viewer/live/WindowWake.hpp"

namespace vz::heatmap {

namespace {

// The signal has done its work by interrupting the wait; the size is asked for afresh.
void Woken(int) {}

}  // namespace

WindowWake::WindowWake() {
    struct sigaction action {};
    action.sa_handler = Woken;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, &previous_);
}

WindowWake::~WindowWake() {
    sigaction(SIGWINCH, &previous_, nullptr);
}

}  // namespace vz::heatmap
