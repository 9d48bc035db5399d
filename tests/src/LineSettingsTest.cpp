// The pieces of the line configuration on plain records: each changes exactly its own bits.
#include "src/LineSettings.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace vz::Tavrel;

namespace {

// One expected change to one flag word, chosen by a pointer to member. The cleared bits are
// removed before the set bits are added, so a field of several bits can name its whole mask as
// cleared and its new value as set.
struct FlagChange {
    tcflag_t termios2::*field;
    tcflag_t set;
    tcflag_t cleared;
};

// A setting to apply and the changes it may make. apply returns whether the setting was accepted,
// and a flag word not listed in changes must stay as it was.
struct Case {
    const char* name;
    std::function<bool(termios2&)> apply;
    std::vector<FlagChange> changes;
};

// Gives setters that cannot refuse a value the same bool result as the others, so that one table
// can hold both kinds.
template <typename Apply>
std::function<bool(termios2&)> Always(Apply apply) {
    return [apply](termios2& tty) {
        apply(tty);
        return true;
    };
}

// Writes each byte of the record, so that comparing whole records with memcmp looks at known bytes
// only.
termios2 Filled(unsigned char byte) {
    termios2 tty;
    std::memset(&tty, byte, sizeof tty);
    return tty;
}

constexpr tcflag_t termios2::*kFlagFields[] = {&termios2::c_iflag, &termios2::c_oflag,
                                               &termios2::c_cflag, &termios2::c_lflag};

// Applies c to a record of all zeros and to one of all ones; every bit that c does not name
// must come out as it went in.
void ExpectOnlyNamedBitsChange(const Case& c) {
    // Starting from zeros shows which bits are set and starting from ones shows which are cleared.
    // A setter that only added bits could pass the first run but would fail the second wherever it
    // had to clear something.
    for (unsigned char byte : {0x00, 0xFF}) {
        SCOPED_TRACE(byte == 0 ? "from zeros" : "from ones");
        const termios2 before = Filled(byte);
        termios2 tty = before;
        ASSERT_TRUE(c.apply(tty));
        termios2 expected = before;
        for (const FlagChange& change : c.changes) {
            // For six data bits starting from ones, CSIZE (0x30) is cleared and CS6 (0x10) is
            // added, so the field must go from 0x30 to 0x10.
            expected.*change.field = (expected.*change.field & ~change.cleared) | change.set;
        }
        for (auto field : kFlagFields) {
            EXPECT_EQ(tty.*field, expected.*field);
        }
        // The settings in this table live in the flag words alone, so control characters, line
        // discipline and speeds are compared with the untouched copy.
        EXPECT_EQ(std::memcmp(tty.c_cc, before.c_cc, sizeof tty.c_cc), 0);
        EXPECT_EQ(tty.c_line, before.c_line);
        EXPECT_EQ(tty.c_ispeed, before.c_ispeed);
        EXPECT_EQ(tty.c_ospeed, before.c_ospeed);
    }
}

}  // namespace

TEST(LineSettings, EachGroupChangesOnlyItsOwnBits) {
    const auto cf = &termios2::c_cflag;
    const auto in = &termios2::c_iflag;
    const auto lf = &termios2::c_lflag;
    const auto of = &termios2::c_oflag;
    // ECHO is left out because it follows the argument of SetLocalModes: it is cleared for false
    // and set for true, while these four are cleared in both cases.
    const tcflag_t localOff = ICANON | ECHOE | ECHONL | ISIG;
    // No parity clears PARENB and leaves PARODD as it was, whereas even parity must clear PARODD,
    // or a record that had it set would select odd parity.
    const Case cases[] = {
        {"5 bits",
         [](termios2& t) { return line::SetCharacterSize(t, NumDataBits::FIVE); },
         {{cf, CS5, CSIZE}}},
        {"6 bits",
         [](termios2& t) { return line::SetCharacterSize(t, NumDataBits::SIX); },
         {{cf, CS6, CSIZE}}},
        {"7 bits",
         [](termios2& t) { return line::SetCharacterSize(t, NumDataBits::SEVEN); },
         {{cf, CS7, CSIZE}}},
        {"8 bits",
         [](termios2& t) { return line::SetCharacterSize(t, NumDataBits::EIGHT); },
         {{cf, CS8, CSIZE}}},
        {"no parity",
         [](termios2& t) { return line::SetParity(t, Parity::NONE); },
         {{cf, 0, PARENB}}},
        {"even parity",
         [](termios2& t) { return line::SetParity(t, Parity::EVEN); },
         {{cf, PARENB, PARODD}}},
        {"odd parity",
         [](termios2& t) { return line::SetParity(t, Parity::ODD); },
         {{cf, PARENB | PARODD, 0}}},
        {"one stop bit",
         [](termios2& t) { return line::SetStopBits(t, NumStopBits::ONE); },
         {{cf, 0, CSTOPB}}},
        {"two stop bits",
         [](termios2& t) { return line::SetStopBits(t, NumStopBits::TWO); },
         {{cf, CSTOPB, 0}}},
        {"rts/cts off",
         [](termios2& t) { return line::SetHardwareFlowControl(t, HardwareFlowControl::OFF); },
         {{cf, 0, CRTSCTS}}},
        {"rts/cts on",
         [](termios2& t) { return line::SetHardwareFlowControl(t, HardwareFlowControl::ON); },
         {{cf, CRTSCTS, 0}}},
        {"xon/xoff off",
         [](termios2& t) { return line::SetSoftwareFlowControl(t, SoftwareFlowControl::OFF); },
         {{in, 0, IXON | IXOFF | IXANY}}},
        {"xon/xoff on",
         [](termios2& t) { return line::SetSoftwareFlowControl(t, SoftwareFlowControl::ON); },
         {{in, IXON | IXOFF | IXANY, 0}}},
        {"receiver", Always(line::EnableReceiver), {{cf, CREAD | CLOCAL, 0}}},
        {"raw output", Always(line::SetRawOutput), {{of, 0, ~tcflag_t{0}}}},
        {"raw input", Always(line::SetRawInput), {{in, 0, 0x1EB}}},
        {"local modes, no echo",
         Always([](termios2& t) { line::SetLocalModes(t, false); }),
         {{lf, 0, localOff | ECHO}}},
        {"local modes, echo",
         Always([](termios2& t) { line::SetLocalModes(t, true); }),
         {{lf, ECHO, localOff}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOnlyNamedBitsChange(c);
    }
}

TEST(LineSettings, UnknownValuesAreRefusedAndChangeNothing) {
    // Each value lies outside its enumeration. The setter must return false before it writes
    // anything, since a mask cleared ahead of the check would leave a half-changed record behind.
    const std::function<bool(termios2&)> refusals[] = {
        [](termios2& t) { return line::SetCharacterSize(t, static_cast<NumDataBits>(4)); },
        [](termios2& t) { return line::SetParity(t, static_cast<Parity>(3)); },
        [](termios2& t) { return line::SetStopBits(t, static_cast<NumStopBits>(2)); },
        [](termios2& t) {
            return line::SetHardwareFlowControl(t, static_cast<HardwareFlowControl>(2));
        },
        [](termios2& t) {
            return line::SetSoftwareFlowControl(t, static_cast<SoftwareFlowControl>(-1));
        },
    };
    int index = 0;
    for (const auto& refuse : refusals) {
        // The mixed pattern 0x5A joins the two extremes, so that stray bits set or cleared on the
        // way to a refusal show up in the comparison.
        for (unsigned char byte : {0x00, 0x5A, 0xFF}) {
            const termios2 before = Filled(byte);
            termios2 tty = before;
            EXPECT_FALSE(refuse(tty)) << index;
            EXPECT_EQ(std::memcmp(&tty, &before, sizeof tty), 0) << index;
        }
        ++index;
    }
}

// The speed goes unchanged into both speed fields, and the speed code within CBAUD is replaced by
// BOTHER even when its bits were all ones. The rest of c_cflag must stay as it was.
TEST(LineSettings, SpeedIsAPlainNumberInBothDirections) {
    for (uint32_t baud : {0u, 50u, 460800u, 123457u, 4000000u}) {
        for (unsigned char byte : {0x00, 0xFF}) {
            const termios2 before = Filled(byte);
            termios2 tty = before;
            line::SetSpeed(tty, baud);
            EXPECT_EQ(tty.c_ispeed, baud);
            EXPECT_EQ(tty.c_ospeed, baud);
            EXPECT_EQ(tty.c_cflag & CBAUD, static_cast<tcflag_t>(BOTHER));
            EXPECT_EQ(tty.c_cflag & ~CBAUD, before.c_cflag & ~CBAUD);
        }
    }
}

// The enumeration's values serve as positions in this list: 0 is speed 0, 13 is 9600 and 19 is
// 460800. Inserting an entry in the middle would shift the ones after it.
TEST(LineSettings, StandardSpeedsFollowTheTable) {
    const uint32_t speeds[] = {0,    50,   75,   110,  134,   150,   200,   300,    600,    1200,
                               1800, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};
    for (int value = 0; value < 20; ++value) {
        EXPECT_EQ(line::StandardSpeed(static_cast<BaudRate>(value)), speeds[value]) << value;
    }
    // The first value after the list and a negative one must give no speed.
    EXPECT_FALSE(line::StandardSpeed(static_cast<BaudRate>(20)));
    EXPECT_FALSE(line::StandardSpeed(static_cast<BaudRate>(-1)));
}

TEST(LineSettings, TimeoutSetsOnlyVtimeAndVmin) {
    struct Case {
        int32_t timeoutMs;
        int vtime, vmin;
        // Empty means that a read may wait without limit, which differs from 0, a read that does
        // not wait.
        std::optional<int> longestWaitMs;
    };
    const Case cases[] = {
        {-1, 0, 1, std::nullopt}, {0, 0, 0, 0},     {1, 0, 0, 0},     {99, 0, 0, 0},
        {100, 1, 0, 100},         {150, 1, 0, 100}, {199, 1, 0, 100}, {25500, 255, 0, 25500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeoutMs);
        // The filler puts 165 into both VTIME and VMIN, a value that no row expects, so both must
        // be written in each case.
        const termios2 before = Filled(0xA5);
        termios2 tty = before;
        line::SetReadTimeout(tty, c.timeoutMs);
        EXPECT_EQ(tty.c_cc[VTIME], c.vtime);
        EXPECT_EQ(tty.c_cc[VMIN], c.vmin);
        // Puts the two old control characters back into a copy. If the whole record then equals
        // the original, nothing else was changed.
        termios2 rest = tty;
        rest.c_cc[VTIME] = before.c_cc[VTIME];
        rest.c_cc[VMIN] = before.c_cc[VMIN];
        EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0);

        // The wait follows the rounded VTIME and not the number asked for: 199 ms gives one tenth
        // and therefore 100 ms.
        const auto wait = line::LongestReadWait(c.timeoutMs);
        ASSERT_EQ(wait.has_value(), c.longestWaitMs.has_value());
        if (wait) {
            EXPECT_EQ(wait->count(), *c.longestWaitMs);
        }
    }
    // 255 tenths of a second, the largest count that VTIME can hold.
    EXPECT_EQ(line::kLongestTimeoutMs, 25500);
}
