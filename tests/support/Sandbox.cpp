/*
 * Starts a program that sees a /dev made for it. The parent makes an empty stage folder and builds
 * the path strings; the child then enters its own mount namespace, fills a tmpfs on that folder
 * and moves it onto /dev. Unavailable tells beforehand whether this machine permits that.
 */
#include "tests/support/Sandbox.hpp"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "util/UniqueFd.hpp"

using namespace vz::heatmap;

namespace testing_support {

namespace {

struct StagePaths {
    std::string root, tty, null, pts;
};

// A bind mount needs an existing target of the same kind, so an empty file is made for a device to
// be bound over.
void MakeNode(const std::string& path) {
    const UniqueFd node(open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    if (!node) ChildFailed("create a mount point");
}

// Runs in the child: system calls only.
void EnterPrivateDev(const StagePaths& stage, const std::string& slavePath) {
    if (unshare(CLONE_NEWNS) != 0) ChildFailed("unshare the mount namespace");
    // Where / is a shared mount, the new namespace still passes mounts on to the old one. Making
    // it private first keeps the following mounts from reaching the host.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ChildFailed("make / private");
    if (mount("tavrel-dev", stage.root.c_str(), "tmpfs", 0, "mode=755") != 0) {
        ChildFailed("mount tmpfs");
    }
    MakeNode(stage.null);
    // The binds must come before the move below: once the stage covers /dev, the real null, pts
    // and slave can no longer be reached by path.
    if (mount("/dev/null", stage.null.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        ChildFailed("bind null");
    }
    if (mkdir(stage.pts.c_str(), 0755) != 0) ChildFailed("make pts");
    if (mount("/dev/pts", stage.pts.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        ChildFailed("bind pts");
    }
    if (!slavePath.empty()) {
        MakeNode(stage.tty);
        if (mount(slavePath.c_str(), stage.tty.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            ChildFailed("bind the slave");
        }
    }
    if (mount(stage.root.c_str(), "/dev", nullptr, MS_MOVE, nullptr) != 0) {
        ChildFailed("move onto /dev");
    }
}

}  // namespace

std::optional<std::string> SandboxedProgram::Unavailable() {
    // Tried once per process and remembered. The attempt runs in a forked child, because unshare
    // would otherwise move the test process itself into a new namespace.
    static const std::optional<std::string> reason = []() -> std::optional<std::string> {
        if (geteuid() != 0) return "needs root for a private mount namespace";
        const pid_t child = fork();
        if (child == 0) {
            const bool ok = unshare(CLONE_NEWNS) == 0 &&
                            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
            // _exit skips the exit handlers and stdio buffers copied from the parent, which would
            // otherwise run or be written twice.
            _exit(ok ? 0 : 1);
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
    char dir[] = "/tmp/tavrel-dev-XXXXXX";
    if (mkdtemp(dir) == nullptr) throw std::runtime_error("mkdtemp failed");
    stage_ = dir;
    const StagePaths stage{stage_, stage_ + "/ttyACM0", stage_ + "/null", stage_ + "/pts"};
    process_.emplace(std::vector<std::string>{program},
                     [&stage, &slavePath] { EnterPrivateDev(stage, slavePath); });
}

SandboxedProgram::~SandboxedProgram() {
    // Reset by hand, since a member would be destroyed only after this body, and so after rmdir.
    // The tmpfs was mounted in the child's namespace alone, so the folder is empty here and rmdir
    // is enough.
    process_.reset();
    rmdir(stage_.c_str());
}

}  // namespace testing_support
