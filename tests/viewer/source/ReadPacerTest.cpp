// The pauses between reads, on a clock of the test's own: what a trickle, a burst and a late
// reply get.
#include <gtest/gtest.h>

#include "viewer/source/ReadPacer.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using Clock = ReadPacer::Clock;

namespace {

const Clock::time_point kStart{};

// One reply read as given: (bytes of the read, microseconds from the start) pairs, the last one
// bringing the "@". Returns the pause after each read but the last.
std::vector<Clock::duration> Reads(ReadPacer& pacer, std::vector<std::pair<size_t, int>> reads) {
    std::vector<Clock::duration> pauses;
    pacer.Begin(kStart);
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
    // The first reply: nothing is known, so the blind pause; its "@" came in a burst, read at
    // once, 10 ms after its first byte (478 bytes, as the next).
    const auto first = Reads(pacer, {{1, 0}, {255, 10000}, {222, 10000}});
    EXPECT_EQ(first, (std::vector<Clock::duration>{2000us, 0us}));
    // So the next one is looked for from 9.5 ms after its first byte on. At 50 bytes a
    // millisecond a pause gathers 200 bytes in 4 ms, and none runs past that moment.
    const auto second =
        Reads(pacer, {{1, 0}, {100, 2000}, {200, 6000}, {150, 9000}, {25, 9500}, {2, 9600}});
    ASSERT_EQ(second.size(), 5u);
    EXPECT_LE(second[0], 9500us);
    EXPECT_EQ(std::vector<Clock::duration>(second.begin() + 1, second.end()),
              (std::vector<Clock::duration>{4000us, 3500us, 500us, 100us}));
}

TEST(ReadPacer, PastTheExpectedEndOnlyTheShortestPauses) {
    ReadPacer pacer;
    Reads(pacer, {{1, 0}, {255, 2000}, {2, 2000}});  // 2 ms: looked for from 1.5 ms on
    // Late: the "@" may come at any moment, so reads follow each other closely.
    const auto late =
        Reads(pacer, {{1, 0}, {40, 1000}, {10, 1500}, {10, 1600}, {10, 8000}, {2, 8100}});
    EXPECT_EQ(late, (std::vector<Clock::duration>{1500us, 500us, 100us, 100us, 100us}));
    // Its "@" was read after a pause, so it came at the earliest right after the read before:
    // 8 ms, looked for from 7.5 ms on (the first pause, before this reply's own pace is seen,
    // lasts 5 ms at most).
    const auto next = Reads(pacer, {{1, 0}, {45, 5000}, {18, 7000}, {9, 7600}});
    EXPECT_EQ(next, (std::vector<Clock::duration>{5000us, 2500us, 500us}));
}

TEST(ReadPacer, AFastTrickleGathersLessThanOneRead) {
    ReadPacer pacer;
    // 1000 bytes a millisecond: 200 of them take 200 us, and one read takes up to 255.
    const auto pauses = Reads(pacer, {{100, 0}, {100, 100}, {100, 200}, {2, 5000}});
    EXPECT_EQ(pauses, (std::vector<Clock::duration>{2000us, 200us, 200us}));
}

TEST(ReadPacer, ALateFirstReadMovesTheEndNoLater) {
    ReadPacer pacer;
    // 500 bytes, 10 ms from the request and first byte.
    Reads(pacer, {{1, 0}, {255, 5100}, {244, 10000}});
    // This time the first read came 3 ms after the request (its wake-up was late): the end is
    // still looked for 9.5 ms after the request, not after that read.
    const auto late = Reads(pacer, {{150, 3000}, {100, 5000}, {150, 8000}, {100, 9600}});
    ASSERT_EQ(late.size(), 3u);
    EXPECT_EQ(late[1], 4000us);  // 200 bytes at 50 a millisecond
    EXPECT_EQ(late[2], 1500us);
}

// However slow the line, no pause outlasts a silent line's read (a tenth of a second): what is
// asked before each read, the live view's keys and the stop signals, is asked as often.
TEST(ReadPacer, NoPauseOutlastsASilentRead) {
    struct Case {
        int microsecondsPerByte;
        Clock::duration pause;
    };
    const Case cases[] = {
        {1000, 89500us},   // 1,000 bytes a second: up to 500 us before the expected end
        {2000, 100ms},     // 500 bytes a second
        {10000, 100ms},    // 100
        {1000000, 100ms},  // 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.microsecondsPerByte);
        const int u = c.microsecondsPerByte;
        ReadPacer pacer;
        Reads(pacer, {{1, 0}, {100, 100 * u}, {2, 102 * u}});
        const auto pauses = Reads(pacer, {{1, 0}, {10, 10 * u}, {10, 20 * u}, {2, 22 * u}});
        ASSERT_EQ(pauses.size(), 3u);
        EXPECT_EQ(pauses[1], c.pause);
        for (const auto pause : pauses) {
            EXPECT_LE(pause, 100ms);
        }
    }
}

// Until a reply's own pace is seen (its first pause), it may come quicker than the last one:
// the pause then is that of the last one's pace, but no longer than 5 ms.
TEST(ReadPacer, ALineGrownQuickerIsNotSleptThrough) {
    struct Case {
        int lastMicroseconds;  // the last reply's 4,610 bytes took this long
        Clock::duration firstPause;
    };
    const Case cases[] = {
        {100022, 4340us},  // 46,080 bytes a second: 200 bytes in 4.34 ms, as before
        {400087, 5ms},     // 11,520 bytes a second: 200 bytes would take 17.4 ms
        {4801042, 5ms},    // 960 bytes a second: 208 ms, longer than the whole reply below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastMicroseconds);
        ReadPacer pacer;
        std::vector<std::pair<size_t, int>> last(18, {255, c.lastMicroseconds});
        last.insert(last.begin(), {1, 0});
        last.emplace_back(19, c.lastMicroseconds);  // read in bursts to its end
        Reads(pacer, last);
        // This one comes at 46,080 bytes a second.
        const auto pauses = Reads(pacer, {{1, 0}, {200, 4340}, {2, 100022}});
        ASSERT_EQ(pauses.size(), 2u);
        EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(pauses[0]), c.firstPause);
    }
}

// Whatever held up the last reply, this one, 1,001 bytes at 50 a millisecond like the first,
// is read as it arrives: the pauses end by the moment its bytes foretell.
TEST(ReadPacer, TheBytesForetellTheEndWhateverHeldUpTheLastReply) {
    struct Case {
        const char* last;
        std::vector<std::pair<size_t, int>> reads;
        std::vector<Clock::duration> pauses;
    };
    const Case cases[] = {
        // The same pace: from 19.5 ms on only the shortest pauses, as ever.
        {"steady",
         {{1, 0}, {255, 20000}, {255, 20000}, {255, 20000}, {235, 20000}},
         {4000us, 4000us, 4000us, 4000us, 3500us, 500us}},
        // A stall of 300 ms, then the rest in a burst.
        {"stalled",
         {{1, 0}, {255, 320000}, {255, 320000}, {255, 320000}, {235, 320000}},
         {5000us, 4000us, 4000us, 4000us, 4000us, 1000us}},
        // A quarter of the pace.
        {"slower",
         {{1, 0}, {255, 80000}, {255, 80000}, {255, 80000}, {235, 80000}},
         {5000us, 4000us, 4000us, 4000us, 4000us, 1000us}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        ReadPacer pacer;
        Reads(pacer, {{1, 0}, {255, 20000}, {255, 20000}, {255, 20000}, {235, 20000}});
        Reads(pacer, c.reads);
        const auto pauses = Reads(pacer, {{1, 0},
                                          {200, 4000},
                                          {200, 8000},
                                          {200, 12000},
                                          {200, 16000},
                                          {150, 19000},
                                          {50, 20000}});
        ASSERT_EQ(pauses.size(), c.pauses.size());
        for (size_t i = 0; i < pauses.size(); ++i) {
            EXPECT_EQ(std::chrono::duration_cast<std::chrono::microseconds>(pauses[i]), c.pauses[i])
                << i;
        }
    }
}
