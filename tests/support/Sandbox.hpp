#pragma once

#include <optional>
#include <string>

#include "tests/support/ChildProcess.hpp"

namespace testing_support {

using namespace vz::heatmap;

// Runs a program, unchanged, in a private mount namespace whose /dev is a fresh tmpfs holding
// only ttyACM0 (bound from a pseudo-terminal slave of the test's), null and pts. The real /dev
// is never touched.
class SandboxedProgram {
public:
    // Why sandboxes cannot be made here (not root, namespaces refused), or nothing.
    static std::optional<std::string> Unavailable();

    // An empty slavePath leaves /dev/ttyACM0 out.
    SandboxedProgram(const std::string& program, const std::string& slavePath);
    ~SandboxedProgram();

    ChildProcess& process() { return *process_; }

private:
    std::string stage_;
    std::optional<ChildProcess> process_;
};

}  // namespace testing_support
