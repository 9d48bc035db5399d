#pragma once

#include <signal.h>

#include <vector>

namespace vz::heatmap {

// While it lives, the signals that would end the process at once (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT) are only noted, so that the live view can put the terminal back first; then
// Resend ends the process by the noted signal, as it would have ended without this. A signal
// that was ignored stays ignored. Interrupted system calls restart.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal noted first; 0 while none has come.
    int Caught() const;
    // Ends the process by the noted signal, with its default action; returns only when there
    // is none (or it does not end the process).
    void Resend();

private:
    struct Kept {
        int signal;
        struct sigaction action;
    };
    std::vector<Kept> previous_;
};

}  // namespace vz::heatmap
