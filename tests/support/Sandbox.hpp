#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace testing_support {

// Runs a program, unchanged, in a private mount namespace whose /dev is a fresh tmpfs holding
// only ttyACM0 (bound from a pseudo-terminal slave of the test's), null and pts. The real /dev
// is never touched. Standard output and error are collected as the program writes them.
class SandboxedProgram {
  public:
    // Why sandboxes cannot be made here (not root, namespaces refused), or nothing.
    static std::optional<std::string> Unavailable();

    // An empty slavePath leaves /dev/ttyACM0 out.
    SandboxedProgram(const std::string& program, const std::string& slavePath);
    ~SandboxedProgram();  // kills the program by its PID if it still runs
    SandboxedProgram(const SandboxedProgram&) = delete;
    SandboxedProgram& operator=(const SandboxedProgram&) = delete;

    pid_t pid() const { return pid_; }
    std::string Out();
    std::string Err();
    // Waits until the output holds count line feeds; false at the deadline.
    bool WaitForLines(size_t count, std::chrono::milliseconds limit);
    // The wait status once the program has ended, or nothing at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds limit);
    void Kill();

  private:
    void Collect(int outFd, int errFd);

    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string stage_;
    std::mutex mutex_;
    std::string out_, err_;
    std::thread collector_;
};

}  // namespace testing_support
