/*
 * Makes the pseudo-terminal in the order the system requires: the slave can be opened only after
 * grantpt and unlockpt on the master. If a later step throws, the UniqueFd in ends closes the
 * master.
 */
#include "util/OpenPty.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace vz::heatmap {

namespace {

[[noreturn]] void Fail(const char* call) {
    throw std::system_error(errno, std::generic_category(), call);
}

}  // namespace

PtyEnds OpenPty() {
    PtyEnds ends;
    ends.master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!ends.master) Fail("posix_openpt");
    if (grantpt(ends.master.get()) != 0) Fail("grantpt");
    if (unlockpt(ends.master.get()) != 0) Fail("unlockpt");
    char name[128];
    if (ptsname_r(ends.master.get(), name, sizeof name) != 0) Fail("ptsname_r");
    ends.slavePath = name;
    return ends;
}

}  // namespace vz::heatmap
