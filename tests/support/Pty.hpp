#pragma once

#include <asm/termbits.h>

#include <string>

#include "util/UniqueFd.hpp"

namespace testing_support {

using namespace vz::heatmap;

// A pseudo-terminal pair made for one test. The test plays the device on the master; the port
// under test opens the slave by its path; a second slave descriptor reads the applied settings.
class Pty {
public:
    Pty();

    int master() const { return master_.get(); }
    const std::string& slavePath() const { return slavePath_; }

    // The slave's configuration as the kernel holds it (TCGETS2 on the probe descriptor).
    termios2 Applied() const;
    void Preset(const termios2& tty) const;

    // Writes all of data to the master, as the device sending it.
    void Send(const std::string& data) const;
    // What the port sent: waits up to first for a byte, then takes what follows within settle.
    std::string Receive(int firstMs = 5000, int settleMs = 20) const;
    // Bytes sent to the slave that nobody has read there yet (FIONREAD on the probe).
    int Unread() const;
    // Closes the master: the slave sees a hang-up.
    void HangUp();

private:
    UniqueFd master_;
    UniqueFd probe_;
    std::string slavePath_;
};

// Entries of /proc/self/fd: what a leaked descriptor makes grow.
int OpenDescriptorCount();

}  // namespace testing_support
