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
    // one read's worth takes longer than that. Its "@" came in a burst, read at once: it took
    // 6 ms from its first byte.
    const auto first = Reads(pacer, {{1, 0}, {92, 2000}, {92, 4000}, {255, 6000}, {2, 6000}});
    EXPECT_EQ(first, (std::vector<Clock::duration>{2000us, 2000us, 2000us, 0us}));
    // So the next one is looked for from 5.5 ms after its first byte on.
    const auto second = Reads(pacer, {{1, 1000}, {92, 3000}, {92, 5000}, {80, 6450}, {2, 6600}});
    EXPECT_EQ(second, (std::vector<Clock::duration>{2000us, 2000us, 1500us, 0us}))
        << "the last pause would be too short to be worth it";
}

TEST(ReadPacer, PastTheExpectedEndOnlyTheShortestPauses) {
    ReadPacer pacer;
    Reads(pacer, {{1, 0}, {255, 2000}, {2, 2000}});  // 2 ms: looked for from 1.5 ms on
    // Late: the "@" may come at any moment, so reads follow each other closely.
    const auto late =
        Reads(pacer, {{1, 0}, {40, 1000}, {10, 1500}, {10, 1600}, {10, 8000}, {2, 8100}});
    EXPECT_EQ(late, (std::vector<Clock::duration>{1500us, 500us, 100us, 100us, 100us}));
    // Its "@" was read after a pause, so it came at the earliest right after the read before:
    // 8 ms, looked for from 7.5 ms on.
    const auto next = Reads(pacer, {{1, 0}, {92, 5000}, {92, 7000}, {2, 7600}});
    EXPECT_EQ(next, (std::vector<Clock::duration>{2000us, 2000us, 500us}));
}

TEST(ReadPacer, AFastTrickleNeverGathersMoreThanOneRead) {
    ReadPacer pacer;
    // 1000 bytes a millisecond: 255 of them take 255 us.
    const auto pauses = Reads(pacer, {{100, 0}, {100, 100}, {100, 200}, {2, 5000}});
    EXPECT_EQ(pauses[1], 255us);
}
