#pragma once

#include <string>

#include "util/UniqueFd.hpp"

namespace vz::heatmap {

// A pseudo-terminal pair: the master stays here, the slave is opened by path.
class PtyPair {
public:
    PtyPair();

    int master() const { return master_.get(); }
    const std::string& slavePath() const { return slavePath_; }
    // Keeps a slave descriptor of our own, so that the master never sees a hang-up while
    // clients come and go.
    void HoldSlave();
    // Closes the master: every slave descriptor sees a hang-up, the held one too.
    void HangUp();

private:
    UniqueFd master_;
    UniqueFd heldSlave_;
    std::string slavePath_;
};

}  // namespace vz::heatmap
