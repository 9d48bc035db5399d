#pragma once

#include <signal.h>

namespace vz::heatmap {

// While it lives, a change of the terminal's size (SIGWINCH) interrupts a wait for keys, so
// that a paused view is drawn again at its new size at once; other system calls restart. What
// was done with the signal before comes back when it goes.
class WindowWake {
public:
    WindowWake();
    ~WindowWake();
    WindowWake(const WindowWake&) = delete;
    WindowWake& operator=(const WindowWake&) = delete;

private:
    struct sigaction previous_ {};
};

}  // namespace vz::heatmap
