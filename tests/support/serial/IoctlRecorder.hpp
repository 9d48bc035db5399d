#pragma once

#include <asm/termbits.h>

#include <functional>
#include <vector>

namespace testing_support {

// Every ioctl the test binary makes passes through a recorder before reaching the kernel.
// A pseudo-terminal forces 8 data bits and no parity whatever it is given, so character size
// and parity can only be checked on the record the port sent.
struct Tcsets2Record {
    int calls = 0;
    termios2 last{};
};

const Tcsets2Record& RecordedTcsets2();
void ResetRecordedTcsets2();

// One ioctl as it was made. value is what it carried: the argument itself for requests that
// take a number (TCFLSH, TCSBRK, TCSBRKP), the int pointed at for TIOCMBIS, TIOCMBIC and
// TIOCMSET, the flags of the record for TIOCSSERIAL, and 0 for the others. result is what the
// call returned (-1 on failure, with errno set).
struct IoctlCall {
    unsigned long request;
    long value;
    int result;
};

// What a fake makes of a request instead of the kernel: it gets the descriptor and argument,
// sets errno itself when it fails, and returns the result.
using IoctlFake = std::function<int(int fd, void* argument)>;

// The calls since the last reset, in order: all of them, or those with one request.
std::vector<IoctlCall> RecordedIoctls();
std::vector<IoctlCall> RecordedIoctls(unsigned long request);
// From now on, request is answered by fake (the same request may be passed on to the kernel
// from within the fake with KernelIoctl).
void FakeIoctl(unsigned long request, IoctlFake fake);
// Forgets the recorded calls and every fake (the Tcsets2Record stays apart).
void ResetIoctls();
int KernelIoctl(int fd, unsigned long request, void* argument);

}  // namespace testing_support
