#pragma once

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <system_error>

#include "util/SystemError.hpp"

namespace testing_support {

// While it lives, a timer sends SIGALRM to the thread that made it, every period. The handler
// is installed without SA_RESTART, so a system call blocked in that thread fails with EINTR
// instead of being restarted by the kernel.
class SignalStorm {
public:
    explicit SignalStorm(std::chrono::microseconds period) {
        delivered_ = 0;
        struct sigaction action {};
        action.sa_handler = [](int) { ++delivered_; };
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART
        if (sigaction(SIGALRM, &action, &previous_) != 0)
            vz::heatmap::ThrowSystemError("sigaction");
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = static_cast<pid_t>(syscall(SYS_gettid));  // this thread only
        if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0)
            vz::heatmap::ThrowSystemError("timer_create");
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(period).count();
        itimerspec every{};
        every.it_interval.tv_sec = every.it_value.tv_sec = ns / 1000000000;
        every.it_interval.tv_nsec = every.it_value.tv_nsec = ns % 1000000000;
        if (timer_settime(timer_, 0, &every, nullptr) != 0)
            vz::heatmap::ThrowSystemError("timer_settime");
    }
    ~SignalStorm() {
        timer_delete(timer_);
        sigaction(SIGALRM, &previous_, nullptr);
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

    // Signals handled so far.
    static int delivered() { return delivered_; }

private:
    static inline std::atomic<int> delivered_{0};
    struct sigaction previous_ {};
    timer_t timer_{};
};

}  // namespace testing_support
