/*
 * The constructor installs one handler that stores the signal's number in a variable shared by the
 * whole process, which Caught and Resend read, and the destructor puts the earlier actions back.
 */
#include "viewer/loop/StopSignals.hpp"

namespace vz::heatmap {

namespace {

volatile sig_atomic_t caught = 0;

void Note(int signal) {
    if (caught == 0) caught = signal;
}

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

}  // namespace

StopSignals::StopSignals() {
    caught = 0;
    struct sigaction noting {};
    noting.sa_handler = Note;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    for (int signal : kStopSignals) {
        Kept kept{signal, {}};
        // This first call only asks, so an ignored signal is left untouched; previous_ holds just
        // the signals really taken over.
        if (sigaction(signal, nullptr, &kept.action) != 0 || kept.action.sa_handler == SIG_IGN) {
            continue;
        }
        if (sigaction(signal, &noting, nullptr) == 0) previous_.push_back(kept);
    }
}

StopSignals::~StopSignals() {
    for (const Kept& kept : previous_)
        sigaction(kept.signal, &kept.action, nullptr);
}

int StopSignals::Caught() const {
    return caught;
}

void StopSignals::Resend() {
    const int signal = caught;
    if (signal == 0) return;
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // While blocked, the raised signal would merely stay pending, so it is let through first.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
}

}  // namespace vz::heatmap
