#include "IoctlRecorder.hpp"

#include <asm/ioctls.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>

namespace testing_support {
namespace {
Tcsets2Record record;
}

const Tcsets2Record& RecordedTcsets2() {
    return record;
}
void ResetRecordedTcsets2() {
    record = Tcsets2Record{};
}

}  // namespace testing_support

// Takes the place of the C library's ioctl in this binary; passes every request on unchanged.
extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (request == TCSETS2 && argument != nullptr) {
        testing_support::record.calls++;
        testing_support::record.last = *static_cast<const termios2*>(argument);
    }
    return static_cast<int>(syscall(SYS_ioctl, fd, request, argument));
}
