#include "Sandbox.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// Between fork and exec only system calls are made; any failure ends the child with a note.
[[noreturn]] void Die(const char* step) {
    const char* lead = "sandbox: failed to ";
    ssize_t ignored = write(2, lead, strlen(lead));
    ignored = write(2, step, strlen(step));
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(125);
}

void MakeNode(const std::string& path) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
    if (fd < 0)
        Die("create a mount point");
    close(fd);
}

struct StagePaths {
    std::string root, tty, null, pts;
};

void EnterPrivateDev(const StagePaths& stage, const std::string& slavePath) {
    if (unshare(CLONE_NEWNS) != 0)
        Die("unshare the mount namespace");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        Die("make / private");
    if (mount("tavrel-dev", stage.root.c_str(), "tmpfs", 0, "mode=755") != 0)
        Die("mount tmpfs");
    MakeNode(stage.null);
    if (mount("/dev/null", stage.null.c_str(), nullptr, MS_BIND, nullptr) != 0)
        Die("bind null");
    if (mkdir(stage.pts.c_str(), 0755) != 0)
        Die("make pts");
    if (mount("/dev/pts", stage.pts.c_str(), nullptr, MS_BIND, nullptr) != 0)
        Die("bind pts");
    if (!slavePath.empty()) {
        MakeNode(stage.tty);
        if (mount(slavePath.c_str(), stage.tty.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            Die("bind the slave");
        }
    }
    if (mount(stage.root.c_str(), "/dev", nullptr, MS_MOVE, nullptr) != 0)
        Die("move onto /dev");
}

std::string MakeStage() {
    char dir[] = "/tmp/tavrel-dev-XXXXXX";
    if (mkdtemp(dir) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    return dir;
}

}  // namespace

std::optional<std::string> SandboxedProgram::Unavailable() {
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        if (geteuid() != 0)
            return "needs root for a private mount namespace";
        const pid_t child = fork();
        if (child == 0) {
            _exit(unshare(CLONE_NEWNS) == 0 &&
                          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                      ? 0
                      : 1);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            return "private mount namespaces are refused here (unshare/mount failed)";
        }
        return std::nullopt;
    }();
    return reason;
}

SandboxedProgram::SandboxedProgram(const std::string& program, const std::string& slavePath) {
    stage_ = MakeStage();
    const StagePaths stage{stage_, stage_ + "/ttyACM0", stage_ + "/null", stage_ + "/pts"};
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        EnterPrivateDev(stage, slavePath);
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        char* const envp[] = {nullptr};
        execve(program.c_str(), argv, envp);
        Die("exec the program");
    }
    close(outPipe[1]);
    close(errPipe[1]);
    collector_ =
        std::thread([this, outFd = outPipe[0], errFd = errPipe[0]] { Collect(outFd, errFd); });
}

SandboxedProgram::~SandboxedProgram() {
    Kill();
    if (collector_.joinable())
        collector_.join();
    rmdir(stage_.c_str());
}

void SandboxedProgram::Collect(int outFd, int errFd) {
    pollfd fds[] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    std::string* sinks[] = {&out_, &err_};
    int open = 2;
    char buffer[65536];
    while (open > 0 && poll(fds, 2, -1) >= 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            sinks[i]->append(buffer, static_cast<size_t>(n));
        }
    }
}

std::string SandboxedProgram::Out() {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string SandboxedProgram::Err() {
    std::lock_guard<std::mutex> lock(mutex_);
    return err_;
}

bool SandboxedProgram::WaitForLines(size_t count, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string out = Out();
        if (static_cast<size_t>(std::count(out.begin(), out.end(), '\n')) >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::optional<int> SandboxedProgram::WaitForExit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!status_) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = status;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (collector_.joinable())
        collector_.join();  // the pipes close with the program
    return status_;
}

void SandboxedProgram::Kill() {
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        if (waitpid(pid_, &status, 0) == pid_)
            status_ = status;
    }
}

}  // namespace testing_support
