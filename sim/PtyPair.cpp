/*
 * Owns a pseudo-terminal's master and, once HoldSlave has run, a slave descriptor opened by path.
 */
#include "sim/PtyPair.hpp"

#include <fcntl.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "util/OpenPty.hpp"
#include "util/SystemError.hpp"

namespace vz::heatmap {

PtyPair::PtyPair() {
    PtyEnds ends = OpenPty();
    master_ = std::move(ends.master);
    slavePath_ = std::move(ends.slavePath);
}

void PtyPair::HoldSlave() {
    // O_NOCTTY keeps this terminal from becoming the process's controlling one.
    heldSlave_.reset(open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!heldSlave_) ThrowSystemError("open the pseudo-terminal slave");
}

void PtyPair::HangUp() {
    master_.reset();
}

}  // namespace vz::heatmap
