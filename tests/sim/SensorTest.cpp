// The simulated sensor served in process, played against a client on the slave.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "sim/Scene.hpp"
#include "sim/Sensor.hpp"
#include "tests/support/RawSlave.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using testing_support::OpenRawSlave;
using testing_support::SendAll;

namespace {

// The sizes of the reads that take the first total bytes of a reply; stops early when nothing
// comes for a second.
std::vector<size_t> ReadSizes(int slave, size_t total) {
    std::vector<size_t> sizes;
    char buffer[4096];
    pollfd fd{slave, POLLIN, 0};
    for (size_t got = 0; got < total && poll(&fd, 1, 1000) == 1;) {
        const ssize_t n = read(slave, buffer, sizeof buffer);
        if (n <= 0) break;
        sizes.push_back(static_cast<size_t>(n));
        got += static_cast<size_t>(n);
    }
    return sizes;
}

}  // namespace

TEST(PacedSensor, WritesTheReplyInPiecesOfTheSizeAsked) {
    // 40 pieces a second: far enough apart for the client to take each one by itself.
    constexpr uint64_t kPiecesPerSecond = 40;
    constexpr size_t kPieces = 8;
    for (size_t piece : {1, 64, 255}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        PtyPair pty;
        const UniqueFd slave = OpenRawSlave(pty.slavePath());
        std::atomic<bool> stop{false};
        const SensorPace pace{0, piece * kPiecesPerSecond, piece};
        std::thread sensor([&] { ServeSensor(pty.master(), pace, std::nullopt, stop); });
        SendAll(slave.get(), "@");
        const std::vector<size_t> sizes = ReadSizes(slave.get(), piece * kPieces);
        stop = true;
        sensor.join();

        size_t whole = 0, single = 0;
        for (size_t size : sizes) {
            EXPECT_EQ(size % piece, 0u) << "a read of " << size << " bytes";
            whole += size;
            single += size == piece;
        }
        EXPECT_GE(whole, piece * kPieces);
        // A late read may take two pieces at once, but not most of them.
        EXPECT_GE(single * 2, sizes.size()) << single << " of " << sizes.size();
    }
}

TEST(PacedSensor, WritesEachPieceWhenItsLastByteWouldHaveArrived) {
    using Clock = std::chrono::steady_clock;
    const size_t replySize = FormatReply(Scene().NextFrame()).size();
    const struct {
        const char* what;
        uint64_t bytesPerSecond;
        size_t piece;
    } cases[] = {
        {"pieces of 100 bytes", 1000, 100},
        {"a piece larger than the reply", 20000, 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPair pty;
        const UniqueFd slave = OpenRawSlave(pty.slavePath());
        std::atomic<bool> stop{false};
        const SensorPace pace{0, c.bytesPerSecond, c.piece};
        std::thread sensor([&] { ServeSensor(pty.master(), pace, std::nullopt, stop); });
        const auto asked = Clock::now();
        SendAll(slave.get(), "@");
        pollfd first{slave.get(), POLLIN, 0};
        const int ready = poll(&first, 1, 5000);
        const auto arrived = Clock::now();
        stop = true;
        sensor.join();

        ASSERT_EQ(ready, 1);
        // A real line delivers the first piece's last byte no sooner than this.
        const size_t firstPiece = std::min(c.piece, replySize);
        using std::chrono::microseconds;
        EXPECT_GE(std::chrono::duration_cast<microseconds>(arrived - asked).count(),
                  static_cast<int64_t>(firstPiece * 1000000 / c.bytesPerSecond))
            << "microseconds from the request to the first byte";
    }
}

TEST(PacedSensor, RefusesPiecesOfNothing) {
    PtyPair pty;
    const std::atomic<bool> stop{false};
    EXPECT_THROW(ServeSensor(pty.master(), SensorPace{0, 100, 0}, std::nullopt, stop),
                 std::invalid_argument);
}
