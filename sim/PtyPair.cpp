#include "PtyPair.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace {

[[noreturn]] void Fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

PtyPair::PtyPair() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (!master_) Fail("posix_openpt");
    char name[128];
    if (grantpt(master()) != 0 || unlockpt(master()) != 0 ||
        ptsname_r(master(), name, sizeof name) != 0) {
        Fail("set up the pseudo-terminal slave");
    }
    slavePath_ = name;
}

void PtyPair::HoldSlave() {
    heldSlave_.reset(open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!heldSlave_) Fail("open the pseudo-terminal slave");
}

void PtyPair::HangUp() {
    master_.reset();
}
