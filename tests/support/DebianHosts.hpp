#pragma once

#include <functional>
#include <optional>
#include <string>

#include "tests/support/TempDir.hpp"

namespace testing_support {

// Runs programs with Debian's standard /etc/hosts, where localhost is ::1 as well as
// 127.0.0.1 and the resolver gives ::1 first, whatever this machine's file says: the file is
// bound over /etc/hosts in a private mount namespace of the program's own.
class DebianHosts {
public:
    // more: further lines, e.g. "127.0.0.1 another-name\n".
    explicit DebianHosts(const std::string& more = "");

    // Why it cannot be done here, with the system's text (no root, namespaces refused), or
    // nothing.
    std::optional<std::string> Unavailable() const;
    // For a ChildProcess's inChild: system calls only.
    std::function<void()> InChild() const;

private:
    TempDir dir_;
    std::string file_;
};

}  // namespace testing_support
