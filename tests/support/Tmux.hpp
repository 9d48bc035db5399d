#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/Wait.hpp"

namespace testing_support {

using namespace std::chrono_literals;

inline std::string FindProgram(const std::string& name) {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    for (std::string dir; std::getline(path, dir, ':');) {
        const std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

inline std::string WithoutTrailingBlanks(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// A tmux server on a socket of its own (in a folder of its own, removed after), 120 x 40 unless
// asked otherwise, with one pane running a command.
class Tmux {
public:
    // Why no server can be had here, if none can.
    static std::optional<std::string> Unavailable() {
        if (FindProgram("tmux").empty()) return "tmux is not installed (tools/test installs it)";
        if (!Tmux({"/bin/sleep", "5"}).started) return "tmux cannot start a server here";
        return std::nullopt;
    }

    explicit Tmux(const std::vector<std::string>& command, int columns = 120, int rows = 40) {
        char dir[] = "/tmp/tavrel-live-XXXXXX";
        if (mkdtemp(dir) == nullptr) return;
        dir_ = dir;
        std::vector<std::string> args = {
            "-f", "/dev/null",         "new-session", "-d", "-x", std::to_string(columns),
            "-y", std::to_string(rows)};
        args.insert(args.end(), command.begin(), command.end());
        started = Run(args).has_value();
    }
    ~Tmux() {
        if (dir_.empty()) return;
        Run({"kill-server"});
        unlink(socket().c_str());
        rmdir(dir_.c_str());
    }

    // tmux's standard output, or nothing when it failed.
    std::optional<std::string> Run(std::vector<std::string> args) {
        args.insert(args.begin(), {FindProgram("tmux"), "-S", socket()});
        ChildProcess tmux(args);
        if (tmux.ExitCode(10s) != 0) return std::nullopt;
        return tmux.Out();
    }
    std::vector<std::string> Screen() {
        std::istringstream text(Run({"capture-pane", "-p"}).value_or(""));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(WithoutTrailingBlanks(line));
        return lines;
    }
    std::string Colours() { return Run({"capture-pane", "-p", "-e"}).value_or(""); }
    std::string Show(const std::string& format) {
        std::string value = Run({"display-message", "-p", format}).value_or("");
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
    void Type(const std::string& key) { Run({"send-keys", key}); }
    void Resize(int columns, int rows) {
        Run({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    }
    // Waits until some line of the screen matches; false at the deadline.
    bool WaitFor(const std::regex& line, std::chrono::milliseconds limit = 10s) {
        return testing_support::WaitFor(
            [&] {
                for (const std::string& shown : Screen()) {
                    if (std::regex_search(shown, line)) return true;
                }
                return false;
            },
            limit);
    }

    bool started = false;

private:
    std::string socket() const { return dir_ + "/socket"; }

    std::string dir_;  // of the server's socket, which is this test's own
};

}  // namespace testing_support
