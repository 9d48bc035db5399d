/*
 * Defines ioctl itself, so that the binary's calls are logged and a test can answer a chosen
 * request in place of the kernel. Each call looks up a fake by request number, runs it or the raw
 * system call, then appends the request, the value it carried and the result to a shared list. One
 * mutex guards that list and the table of fakes. The last TCSETS2 settings are kept apart from
 * both and have their own reset.
 */
#include "tests/support/serial/IoctlRecorder.hpp"

#include <asm/ioctls.h>
#include <linux/serial.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <map>
#include <mutex>

namespace testing_support {
namespace {

Tcsets2Record record;

// Function statics: ioctl may be called before this file's globals are built.
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
std::vector<IoctlCall>& Calls() {
    static std::vector<IoctlCall> calls;
    return calls;
}
std::map<unsigned long, IoctlFake>& Fakes() {
    static std::map<unsigned long, IoctlFake> fakes;
    return fakes;
}

long ValueOf(unsigned long request, void* argument) {
    switch (request) {
        case TCFLSH:
        case TCSBRK:
        case TCSBRKP:
            return static_cast<long>(reinterpret_cast<intptr_t>(argument));
        case TIOCMBIS:
        case TIOCMBIC:
        case TIOCMSET:
            return argument != nullptr ? *static_cast<const int*>(argument) : 0;
        case TIOCSSERIAL:
            return argument != nullptr ? static_cast<const serial_struct*>(argument)->flags : 0;
        default:
            return 0;
    }
}

}  // namespace

const Tcsets2Record& RecordedTcsets2() {
    return record;
}
void ResetRecordedTcsets2() {
    record = Tcsets2Record{};
}

// Returns a copy made under the lock, so ioctl calls that come later cannot change or invalidate
// what the test is reading.
std::vector<IoctlCall> RecordedIoctls() {
    std::lock_guard<std::mutex> hold(Lock());
    return Calls();
}

std::vector<IoctlCall> RecordedIoctls(unsigned long request) {
    std::lock_guard<std::mutex> hold(Lock());
    std::vector<IoctlCall> found;
    for (const IoctlCall& call : Calls()) {
        if (call.request == request) found.push_back(call);
    }
    return found;
}

void FakeIoctl(unsigned long request, IoctlFake fake) {
    std::lock_guard<std::mutex> hold(Lock());
    Fakes()[request] = std::move(fake);
}

void ResetIoctls() {
    std::lock_guard<std::mutex> hold(Lock());
    Calls().clear();
    Fakes().clear();
}

int KernelIoctl(int fd, unsigned long request, void* argument) {
    // Goes straight to the system call: calling ioctl here would land in the replacement below
    // and, for a faked request, run the fake again without end.
    return static_cast<int>(syscall(SYS_ioctl, fd, request, argument));
}

}  // namespace testing_support

// Takes the place of the C library's ioctl in this binary; passes every request on unchanged
// unless a test has faked it.
extern "C" int ioctl(int fd, unsigned long request, ...) {
    using namespace testing_support;
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (request == TCSETS2 && argument != nullptr) {
        record.calls++;
        record.last = *static_cast<const termios2*>(argument);
    }
    // The fake is copied out and run with the lock released, because a fake may itself call ioctl
    // or FakeIoctl, and std::mutex cannot be locked twice by one thread.
    IoctlFake fake;
    {
        std::lock_guard<std::mutex> hold(Lock());
        auto found = Fakes().find(request);
        if (found != Fakes().end()) fake = found->second;
    }
    // Read before the call, so the log holds what was sent even if a fake writes through the
    // pointer.
    const long value = ValueOf(request, argument);
    const int result = fake ? fake(fd, argument) : KernelIoctl(fd, request, argument);
    // Locking and growing the list may change errno, so the call's own value is put back before
    // returning.
    const int error = errno;
    {
        std::lock_guard<std::mutex> hold(Lock());
        Calls().push_back({request, value, result});
    }
    errno = error;
    return result;
}
