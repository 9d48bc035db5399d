/*
 * Opens a pseudo-terminal's master and looks up the path of its slave, which can be opened only
 * after grantpt and unlockpt have succeeded.
 */
#include "util/OpenPty.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <system_error>
#include "util/SystemError.hpp"

namespace vz::heatmap {

PtyEnds OpenPty() {
    PtyEnds ends;
    ends.master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!ends.master) ThrowSystemError("posix_openpt");
    if (grantpt(ends.master.get()) != 0) ThrowSystemError("grantpt");
    if (unlockpt(ends.master.get()) != 0) ThrowSystemError("unlockpt");
    char name[128];
    // ptsname_r fills the caller's buffer, where ptsname would return one shared by all threads.
    if (ptsname_r(ends.master.get(), name, sizeof name) != 0) ThrowSystemError("ptsname_r");
    ends.slavePath = name;
    return ends;
}

}  // namespace vz::heatmap
