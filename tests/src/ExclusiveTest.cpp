// An exclusive port keeps other holders out, and lets them in again once closed.
#include <asm/ioctls.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <Tavrel/SerialPort.hpp>
#include "tests/support/Pty.hpp"
#include "tests/support/serial/Expect.hpp"
#include "tests/support/serial/IoctlRecorder.hpp"

using namespace vz::heatmap;

using namespace vz::Tavrel;
using testing_support::OpenDescriptorCount;
using testing_support::Pty;
using testing_support::RecordedTcsets2;
using testing_support::ResetRecordedTcsets2;
using testing_support::ThrowsPortException;

namespace {

// A second descriptor of the slave, opened before the port so that TIOCEXCL cannot refuse it.
class Probe {
public:
    // O_NOCTTY keeps the slave from becoming the controlling terminal of the test.
    explicit Probe(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~Probe() { close(fd_); }
    // Whether the tty refuses new opens (TIOCGEXCL).
    bool Exclusive() const {
        int exclusive = -1;
        EXPECT_EQ(ioctl(fd_, TIOCGEXCL, &exclusive), 0);
        return exclusive != 0;
    }
    // Whether a cooperating program could take the lock now.
    bool Lockable() const {
        // flock ties a lock to the open file description, so this descriptor conflicts with the
        // port's even within one process. A lock gained is given back at once, or the probe itself
        // would keep the port out.
        const bool locked = flock(fd_, LOCK_EX | LOCK_NB) == 0;
        if (locked) flock(fd_, LOCK_UN);
        return locked;
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// The reason at the end is the text for EAGAIN, which flock with LOCK_NB gives when another holds
// the lock.
std::string InUse(const std::string& path) {
    return "Device \"" + path + "\" is in use: Resource temporarily unavailable";
}

}  // namespace

// Checks both barriers, the tty's exclusive mode and the lock. The port object lives on after
// Close, so it is Close and not the destructor that must lift them.
TEST(Exclusive, OpenLocksAndCloseReleases) {
    Pty pty;
    Probe probe(pty.slavePath());
    SerialPort port(pty.slavePath(), BaudRate::B_9600);
    port.SetExclusive(true);
    port.Open();
    EXPECT_TRUE(probe.Exclusive());
    EXPECT_FALSE(probe.Lockable());
    port.Close();
    EXPECT_FALSE(probe.Exclusive());
    EXPECT_TRUE(probe.Lockable());
    port.Open();  // and again
    EXPECT_TRUE(probe.Exclusive());
    EXPECT_FALSE(probe.Lockable());
}

TEST(Exclusive, APortThatIsNotExclusiveTakesNothing) {
    Pty pty;
    Probe probe(pty.slavePath());
    SerialPort plain(pty.slavePath(), BaudRate::B_9600);
    SerialPort another(pty.slavePath(), BaudRate::B_9600);
    plain.Open();
    another.Open();
    EXPECT_FALSE(probe.Exclusive());
    EXPECT_TRUE(probe.Lockable());
    // Both plain ports are still open here: having taken no lock, they do not stop an exclusive
    // one.
    SerialPort exclusive(pty.slavePath(), BaudRate::B_9600);
    exclusive.SetExclusive(true);
    EXPECT_NO_THROW(exclusive.Open());
    exclusive.Close();
    exclusive.SetExclusive(false);
    exclusive.Open();
    EXPECT_TRUE(probe.Lockable());
}

// Refused before any configuration: the holder's settings stay as they were.
TEST(Exclusive, ADeviceInUseIsRefusedUntouchedAndWithoutADescriptor) {
    Pty pty;
    SerialPort holder(pty.slavePath(), BaudRate::B_9600);
    holder.SetExclusive(true);
    holder.Open();
    // Counted and reset only after the holder has opened, so that a descriptor or a configuration
    // call seen later comes from the contender.
    const int before = OpenDescriptorCount();
    ResetRecordedTcsets2();
    SerialPort contender(pty.slavePath(), BaudRate::B_115200);
    contender.SetExclusive(true);
    EXPECT_TRUE(ThrowsPortException([&] { contender.Open(); }, InUse(pty.slavePath())));
    EXPECT_EQ(contender.GetState(), State::CLOSED);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_EQ(RecordedTcsets2().calls, 0);
    EXPECT_EQ(pty.Applied().c_ospeed, 9600u);
    contender.Close();
    holder.Close();
    // The refusal leaves the contender usable: once the holder has closed, the same object opens
    // and applies its own 115200.
    EXPECT_NO_THROW(contender.Open());
    EXPECT_EQ(pty.Applied().c_ospeed, 115200u);
}

// A bad setting found after the lock was taken leaves the port CLOSED, and then it keeps nobody
// out; the descriptor stays until the setting is mended, as for any port.
TEST(Exclusive, AFailedConfigurationKeepsNobodyOut) {
    // spoil gives the port a setting that makes Open throw; mend puts a valid one back.
    struct Case {
        const char* name;
        std::function<void(SerialPort&)> spoil;
        std::function<void(SerialPort&)> mend;
    };
    const Case cases[] = {
        {"data bits", [](SerialPort& p) { p.SetNumDataBits(static_cast<NumDataBits>(4)); },
         [](SerialPort& p) { p.SetNumDataBits(NumDataBits::EIGHT); }},
        {"baud rate", [](SerialPort& p) { p.SetBaudRate(static_cast<BaudRate>(20)); },
         [](SerialPort& p) { p.SetBaudRate(BaudRate::B_9600); }},
    };
    Pty pty;
    Probe probe(pty.slavePath());
    const int before = OpenDescriptorCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SerialPort port(pty.slavePath(), BaudRate::B_9600);
        port.SetExclusive(true);
        c.spoil(port);
        EXPECT_ANY_THROW(port.Open());
        EXPECT_EQ(port.GetState(), State::CLOSED);
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
        EXPECT_FALSE(probe.Exclusive());
        EXPECT_TRUE(probe.Lockable());
        SerialPort other(pty.slavePath(), BaudRate::B_9600);
        other.SetExclusive(true);
        EXPECT_NO_THROW(other.Open());
        // Closed before the port opens again, since its lock would refuse that open.
        other.Close();
        c.mend(port);
        port.Open();
        EXPECT_TRUE(probe.Exclusive());
        EXPECT_FALSE(probe.Lockable());
        // Still one descriptor: opening after the failure must not add a second to the one the
        // port kept.
        EXPECT_EQ(OpenDescriptorCount(), before + 1);
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(Exclusive, AnotherProgramsLockKeepsThePortOut) {
    Pty pty;
    // Two pipes order the processes: ready tells the parent whether the child has the lock,
    // release tells the child to end.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A cooperating program: it takes the lock, and holds it until told to end.
        const int fd = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY);
        const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
        // A failure is reported too: the parent holds a write end of ready itself, so without a
        // byte its read would see no end of file and block.
        char byte = locked ? 'L' : 'F';
        (void)!write(ready[1], &byte, 1);
        (void)!read(release[0], &byte, 1);
        // _exit skips the exit handlers and buffered output copied from the parent. Ending the
        // process closes the descriptor and so drops the lock.
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'L');
    SerialPort port(pty.slavePath(), BaudRate::B_9600);
    port.SetExclusive(true);
    EXPECT_TRUE(ThrowsPortException([&] { port.Open(); }, InUse(pty.slavePath())));
    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    // Waiting for the child's end makes sure that the lock is gone before the second Open.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_NO_THROW(port.Open()) << "the lock died with its holder";
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}

TEST(Exclusive, ChosenOnlyWhileClosed) {
    Pty pty;
    SerialPort port(pty.slavePath(), BaudRate::B_9600);
    EXPECT_NO_THROW(port.SetExclusive(true));
    port.Open();
    EXPECT_TRUE(ThrowsPortException([&] { port.SetExclusive(false); },
                                    "SetExclusive() called while state == OPEN."));
    // Refused even though the value would not change: the state alone decides.
    EXPECT_TRUE(ThrowsPortException([&] { port.SetExclusive(true); },
                                    "SetExclusive() called while state == OPEN."));
    port.Close();
    EXPECT_NO_THROW(port.SetExclusive(false));
}
