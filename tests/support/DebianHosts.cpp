/*
 * Writes the standard entries plus the test's own lines into a hosts file. InChild gives the step
 * that mounts it for one program, and Unavailable tries that same step on /bin/true.
 */
#include "tests/support/DebianHosts.hpp"

#include <sched.h>
#include <sys/mount.h>

#include "tests/support/ChildProcess.hpp"

namespace testing_support {

namespace {

// As Debian's netbase and the installer write it.
constexpr const char* kStandardHosts =
    "127.0.0.1\tlocalhost\n"
    "::1\t\tlocalhost ip6-localhost ip6-loopback\n"
    "ff02::1\t\tip6-allnodes\n"
    "ff02::2\t\tip6-allrouters\n";

void BindHosts(const char* file) {
    if (unshare(CLONE_NEWNS) != 0) ChildFailed("unshare the mount namespace");
    // Mounts in the new namespace may still be shared with the parent's; without this the bind
    // below could spread to the whole machine.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ChildFailed("make / private");
    if (mount(file, "/etc/hosts", nullptr, MS_BIND, nullptr) != 0)
        ChildFailed("bind the hosts file over /etc/hosts");
}

}  // namespace

DebianHosts::DebianHosts(const std::string& more) : file_(dir_ / "hosts") {
    WriteFile(file_, kStandardHosts + more);
}

std::optional<std::string> DebianHosts::Unavailable() const {
    ChildProcess probe({"/bin/true"}, InChild());
    if (probe.ExitCode(std::chrono::seconds(10)) == 0) return std::nullopt;
    return "no private mount namespace for a hosts file: " + probe.Err();
}

std::function<void()> DebianHosts::InChild() const {
    // Taken here so the child allocates nothing; it points into file_, so this object must outlive
    // the step.
    const char* file = file_.c_str();
    return [file] { BindHosts(file); };
}

}  // namespace testing_support
