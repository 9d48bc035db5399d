/*
 * A handler records the first stop signal and sets a flag, both lock-free atomics that the program
 * reads in its own time, until EndByStopSignal acts on the recorded number.
 */
#include "sim/StopOnSignals.hpp"

#include <signal.h>

#include <initializer_list>

namespace vz::heatmap {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void RequestStop(int signal) {
    int none = 0;
    // The exchange succeeds while stopSignal is still 0: SIGTERM followed by SIGINT leaves
    // SIGTERM. Stored before the flag, so whoever sees the flag finds the number.
    stopSignal.compare_exchange_strong(none, signal);
    stopRequested = true;
}

}  // namespace

const std::atomic<bool>& StopOnSignals() {
    // Without SA_RESTART, so that a waiting call returns and the program sees the request.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    return stopRequested;
}

int StopSignal() {
    return stopSignal;
}

void EndByStopSignal() {
    const int signal = stopSignal;
    if (signal != SIGINT && signal != SIGHUP) return;
    struct sigaction byDefault {};
    // The default action has to be back before raise, or RequestStop would run again and the
    // process would go on.
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
}

}  // namespace vz::heatmap
