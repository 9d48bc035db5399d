#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "util/UniqueFd.hpp"

namespace testing_support {

using namespace vz::heatmap;

// A program the test starts, with its standard output and error collected as it writes them.
// It is always ended by its PID: on request, or at the latest when this object goes.
class ChildProcess {
public:
    // inChild runs in the child before exec; it may only make system calls.
    explicit ChildProcess(const std::vector<std::string>& argv,
                          const std::function<void()>& inChild = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    std::string Out();
    std::string Err();
    // Waits until the output holds count line feeds; false at the deadline.
    bool WaitForLines(size_t count, std::chrono::milliseconds limit);
    // The wait status once the program has ended, or nothing at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    // The exit code of a plain exit within limit; -1 for a signal or no end in time.
    int ExitCode(std::chrono::milliseconds limit);
    void Signal(int signal);
    void Kill();

private:
    void Collect(UniqueFd out, UniqueFd err);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::mutex mutex_;
    std::string out_, err_;
    std::thread collector_;
};

// Ends the child with a note on its standard error, "child: failed to STEP: REASON" (the
// reason errno gives); for use in an inChild step.
[[noreturn]] void ChildFailed(const char* step);

// For an inChild step: SIGINT ends the program as it does one started at a terminal (a test
// run in the background of a shell without job control hands it on ignored).
void InterruptibleChild();

// How a program that was run to its end went: its exit code (as ExitCode gives it) and what it
// wrote.
struct Ran {
    int status;
    std::string out, err;
};
Ran RunProgram(const std::vector<std::string>& argv,
               std::chrono::milliseconds limit = std::chrono::seconds(60));

// Expects program (its path first) to end at once as a usage error: status 2, nothing on
// standard output, and on standard error the one line "heatmap: MESSAGE (try --help)".
void ExpectUsageError(const std::vector<std::string>& program, const std::string& message);

}  // namespace testing_support
