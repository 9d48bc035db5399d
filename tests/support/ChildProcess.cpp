#include "tests/support/ChildProcess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "tests/support/Printed.hpp"
#include "tests/support/Wait.hpp"

using namespace vz::heatmap;

namespace testing_support {

namespace {

struct Pipe {
    UniqueFd readEnd, writeEnd;
};

// Both ends are close-on-exec, so the started program keeps none of them beyond the copies made as
// its descriptors 1 and 2.
Pipe MakePipe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

}  // namespace

void ChildFailed(const char* step) {
    const int error = errno;
    const char* lead = "child: failed to ";
    ssize_t ignored = write(2, lead, strlen(lead));
    ignored = write(2, step, strlen(step));
    // strerrordesc_np, unlike strerror, neither allocates nor translates: safe after fork.
    const char* reason = error != 0 ? strerrordesc_np(error) : nullptr;
    if (reason != nullptr) {
        ignored = write(2, ": ", 2);
        ignored = write(2, reason, strlen(reason));
    }
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(125);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::function<void()>& inChild) {
    // Built before the fork, because allocating in the child could wait for ever on a heap lock
    // that another thread held at that moment. The pointers borrow from argv, and execv needs the
    // null at the end.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    Pipe out = MakePipe(), err = MakePipe();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The copies that dup2 makes do not carry the close-on-exec flag, so they outlive execv.
        dup2(out.writeEnd.get(), 1);
        dup2(err.writeEnd.get(), 2);
        if (inChild) inChild();
        execv(args[0], args.data());
        // Reached only when execv fails, as a successful one does not return.
        ChildFailed("exec the program");
    }
    // Only the child writes: the reads see the end of output when it is gone.
    out.writeEnd.reset();
    err.writeEnd.reset();
    collector_ =
        std::thread([this, out = std::move(out.readEnd), err = std::move(err.readEnd)]() mutable {
            Collect(std::move(out), std::move(err));
        });
}

ChildProcess::~ChildProcess() {
    // The kill comes before the join: the collector reads until the write ends close, which a
    // running program would put off.
    Kill();
    if (collector_.joinable()) collector_.join();
}

void ChildProcess::Collect(UniqueFd out, UniqueFd err) {
    UniqueFd* ends[] = {&out, &err};
    pollfd fds[] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    std::string* sinks[] = {&out_, &err_};
    int open = 2;
    char buffer[65536];
    // poll skips entries with a negative descriptor, so a finished pipe no longer wakes the loop
    // while the other is still read.
    while (open > 0 && poll(fds, 2, -1) >= 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // A closed write end is reported as POLLHUP without being asked for; read then gives 0
            // and this end is retired.
            if (n <= 0) {
                ends[i]->reset();
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            sinks[i]->append(buffer, static_cast<size_t>(n));
        }
    }
}

std::string ChildProcess::Out() {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string ChildProcess::Err() {
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

bool ChildProcess::WaitForLines(size_t count, std::chrono::milliseconds limit) {
    return WaitFor(
        [&] {
            const std::string out = Out();
            return static_cast<size_t>(std::count(out.begin(), out.end(), '\n')) >= count;
        },
        limit);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int status = 0;
        // Polled before the deadline is looked at, so a limit of zero still checks once.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (collector_.joinable()) collector_.join();  // the pipes close with the program
    return status_;
}

int ChildProcess::ExitCode(std::chrono::milliseconds limit) {
    const std::optional<int> status = WaitForExit(limit);
    if (!status || !WIFEXITED(*status)) return -1;
    return WEXITSTATUS(*status);
}

void ChildProcess::Signal(int signal) {
    // After the child has been reaped its PID may go to another process, hence the test of
    // status_.
    if (pid_ > 0 && !status_) kill(pid_, signal);
}

void ChildProcess::Kill() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_) status_ = status;
    }
}

void InterruptibleChild() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(SIGINT, &byDefault, nullptr);
}

Ran RunProgram(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
    ChildProcess program(argv);
    const int status = program.ExitCode(limit);
    // After a timeout the status is -1 and the texts hold what had arrived by then; the program is
    // killed as this function returns.
    return {status, program.Out(), program.Err()};
}

void ExpectUsageError(const std::vector<std::string>& program, const std::string& message) {
    const Ran ran = RunProgram(program, std::chrono::seconds(5));
    std::string args;
    for (size_t i = 1; i < program.size(); ++i)
        args += " " + program[i];
    EXPECT_EQ(ran.status, 2) << args;
    EXPECT_TRUE(PrintedExactly(ran.err, "heatmap: " + message + " (try --help)\n"));
    EXPECT_TRUE(PrintedExactly(ran.out, ""));
}

}  // namespace testing_support
