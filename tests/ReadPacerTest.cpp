// The pauses between reads, on a clock of the test's own: what a trickle, a burst and a late
// reply get.
#include <gtest/gtest.h>

#include "ReadPacer.hpp"

using namespace std::chrono_literals;
using Clock = ReadPacer::Clock;

namespace {

const Clock::time_point kStart{};

// One reply read as given: (bytes of the read, microseconds from the start) pairs, the last one
// bringing the "@". Returns the pause after each read but the last.
std::vector<Clock::duration> Reads(ReadPacer& pacer, std::vector<std::pair<size_t, int>> reads) {
    std::vector<Clock::duration> pauses;
    pacer.Begin();
    size_t total = 0;
    for (size_t i = 0; i + 1 < reads.size(); ++i) {
        total += reads[i].first;
        pauses.push_back(pacer.AfterRead(reads[i].first, total, kStart + 1us * reads[i].second));
    }
    total += reads.back().first;
    pacer.End(total, kStart + 1us * reads.back().second);
    return pauses;
}

}  // namespace

TEST(ReadPacer, BurstsAndSilenceAreReadAtOnce) {
    ReadPacer pacer;
    // Full reads, the short read that empties the buffer after them, and a read that brought
    // nothing (it has waited a tenth of a second already).
    EXPECT_EQ(Reads(pacer, {{255, 0}, {255, 10}, {30, 20}, {0, 100020}, {255, 100030}, {8, 0}}),
              std::vector<Clock::duration>(5, Clock::duration::zero()));
}

TEST(ReadPacer, ATrickleGathersUntilTheExpectedEnd) {
    ReadPacer pacer;
    // The first reply: its end is not known, so the longest pause; at 46 bytes a millisecond,
    // one read's worth takes longer than that.
    const auto first = Reads(pacer, {{1, 0}, {92, 2000}, {92, 4000}, {2, 6000}});
    EXPECT_EQ(first, std::vector<Clock::duration>(3, 2000us));
    // It took 6 ms from its first byte: the next one is looked for from 5.8 ms on.
    const auto second = Reads(pacer, {{1, 1000}, {92, 3000}, {92, 5000}, {80, 6750}, {2, 7000}});
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[0], 2000us);
    EXPECT_EQ(second[1], 2000us);
    EXPECT_EQ(second[2], 1800us);  // to 6.8 ms, the expected end less the margin
    EXPECT_EQ(second[3], Clock::duration::zero()) << "too close to the end to pause";
}

TEST(ReadPacer, ALateReplyPausesAsLongAsItIsLate) {
    ReadPacer pacer;
    Reads(pacer, {{1, 0}, {92, 2000}, {2, 3000}});  // looked for from 2.8 ms on
    const auto late =
        Reads(pacer, {{1, 0}, {92, 2800}, {10, 2850}, {10, 3300}, {10, 8000}, {2, 9000}});
    ASSERT_EQ(late.size(), 5u);
    EXPECT_EQ(late[1], Clock::duration::zero()) << "the end is due";
    EXPECT_EQ(late[2], Clock::duration::zero()) << "50 us late";
    EXPECT_EQ(late[3], 500us);
    EXPECT_EQ(late[4], 2000us) << "never longer than the longest pause";
}

TEST(ReadPacer, AFastTrickleNeverGathersMoreThanOneRead) {
    ReadPacer pacer;
    // 1000 bytes a millisecond: 255 of them take 255 us.
    const auto pauses = Reads(pacer, {{100, 0}, {100, 100}, {100, 200}, {2, 5000}});
    EXPECT_EQ(pauses[1], 255us);
}
