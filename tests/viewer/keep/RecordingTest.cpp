// Recordings: what the writer puts in a file, what the reader gets back, and what it says
// about a file that is damaged or no recording at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "tests/support/FilesLimited.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Records.hpp"
#include "tests/support/TempDir.hpp"
#include "util/UsageError.hpp"
#include "viewer/keep/IsoTime.hpp"
#include "viewer/keep/RecordingReader.hpp"
#include "viewer/keep/RecordingWriter.hpp"
#include "viewer/reply/Quote.hpp"
#include "viewer/source/ReplayReplies.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::kSomeTime;
using testing_support::ReadFile;
using testing_support::ReadRecords;
using testing_support::TempDir;
using testing_support::WithFilesLimitedTo;
using testing_support::WriteFile;

namespace {

// 19 bytes long, so the first record starts at byte 19.
const std::string kHeader = "tavrel-recording 1\n";
const std::string kReply = "21|22|\n@";  // 8 bytes
// A record is a line with the UTC time and the byte count, then exactly that many bytes, then a
// line feed that the count does not include. It is built from kReply, so it has to be defined
// after it.
const std::string kRecord = "2026-12-22T05:14:03.250000Z 8\n" + kReply + "\n";

// Counts in an int, as an 8-bit counter could never reach 256 and the loop would not end.
std::string AllBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

}  // namespace

TEST(Recording, IsTheHeaderThenALineAndTheBytesOfEachReply) {
    TempDir dir;
    {
        RecordingWriter writer(dir / "r", false);
        writer.Write(kReply, kSomeTime + 250ms);
        writer.Write("@", kSomeTime + 1s + 7us);
    }
    EXPECT_EQ(ReadFile(dir / "r"), kHeader + kRecord + "2026-12-22T05:14:04.000007Z 1\n@\n");
}

TEST(Recording, AnyBytesComeBackExactlyWithTheirTimes) {
    // The replies imitate parts of the format or hold no bytes at all, so a reader that looked for
    // line feeds, markers or headers instead of going by the byte count would split them wrongly.
    // The second one is given its length, 9, because a plain literal would end at its first zero
    // byte. The last is 255 bytes longer than kMaxReplyBytes and still has to come back whole.
    const std::vector<std::string> replies = {
        kReply,
        std::string("21\0x|\0|\n@", 9),
        "\n\n\n@\n",
        "2026-12-22T05:14:03.250000Z 3\nabc\n@",  // looks like a record inside a record
        kHeader + "@",
        AllBytes(),
        "",
        testing_support::KnownReply() + "after the marker",
        std::string(kMaxReplyBytes + 254, '7') + "@",
    };
    TempDir dir;
    {
        RecordingWriter writer(dir / "r", false);
        for (size_t i = 0; i < replies.size(); ++i)
            writer.Write(replies[i], kSomeTime + std::chrono::microseconds(i * 123457));
    }
    const std::vector<Record> records = ReadRecords(dir / "r");
    ASSERT_EQ(records.size(), replies.size());
    for (size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(records[i].bytes, replies[i]) << "reply " << i;
        // i * 123457 microseconds fills all six decimals, up to 0.987656 s for the ninth reply, so
        // a time cut to milliseconds fails.
        EXPECT_EQ(records[i].time, kSomeTime + std::chrono::microseconds(i * 123457)) << i;
    }
}

namespace {

// One way to spoil the second record; what is the end of the expected message, after the file name
// and the offset.
struct Damage {
    const char* name;
    std::string tail;  // after the header and one whole record
    std::string what;
};

// With 7 bytes counted out of 8, the @ stands where the line feed is due. The huge count has no
// bytes after it, yet the complaint is about the claim and not the end of the file, so the count
// has to be judged before the bytes are read.
std::vector<Damage> Damages() {
    const std::string form = "\"<time> <byte count>\"";
    return {
        {"cut in the line", "2026-12-22T05:14", "the file ends inside its line " + form},
        {"cut in the bytes", "2026-12-22T05:14:03.250000Z 8\n21|2",
         "the file ends after 4 of its 8 bytes"},
        {"cut before the line feed", "2026-12-22T05:14:03.250000Z 8\n" + kReply,
         "the file ends before the line feed after its 8 bytes"},
        {"no line feed", "2026-12-22T05:14:03.250000Z 8\n" + kReply + "X\n",
         "its 8 bytes are not followed by a line feed"},
        {"too few bytes counted", "2026-12-22T05:14:03.250000Z 7\n" + kReply + "\n",
         "its 7 bytes are not followed by a line feed"},
        {"not a line", "garbage\n", "its line is not " + form + ": \"garbage\""},
        {"a month 13", "2026-13-22T05:14:03Z 8\n" + kReply + "\n",
         "its line is not " + form + ": \"2026-13-22T05:14:03Z 8\""},
        {"a signed count", "2026-12-22T05:14:03Z -8\n",
         "its line is not " + form + ": \"2026-12-22T05:14:03Z -8\""},
        {"binary, no line end", std::string(300, '\xff'),
         "its line is not " + form + ": " + QuotePiece(std::string(300, '\xff'))},
        {"a huge count", "2026-12-22T05:14:03Z 99999999999\n",
         "it claims 99999999999 bytes, more than a reply holds (2097152)"},
    };
}

}  // namespace

TEST(Recording, ADamagedRecordIsNamedByItsOffsetAfterTheWholeOnes) {
    // Counted from 0, the header's 19 bytes and the first record's 39 put the damaged one at byte
    // 58.
    const std::string at =
        "damaged record at byte " + std::to_string(kHeader.size() + kRecord.size()) + ": ";
    for (const Damage& c : Damages()) {
        TempDir dir;
        WriteFile(dir / "r", kHeader + kRecord + c.tail);
        RecordingReader reader(dir / "r");
        Record record;
        ASSERT_TRUE(reader.Next(record)) << c.name;
        EXPECT_EQ(record.bytes, kReply);
        // Stays empty if Next does not throw, so a silent end of file fails the comparison too.
        std::string error;
        try {
            reader.Next(record);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, dir / "r" + ": " + at + c.what) << c.name;
    }
}

TEST(Recording, AFileThatIsNoRecordingIsRefusedAtOnce) {
    const std::string notOne = ": not a recording (its first line is not \"tavrel-recording 1\")";
    // The first line has to match to the byte, line feed included. Version 2 is followed by a good
    // record and is refused all the same, but with a message of its own, since its first line has
    // the right form.
    const std::pair<std::string, std::string> cases[] = {
        {"", notOne},
        {"21|22|\n@", notOne},
        {"tavrel-recording\n", notOne},
        {"tavrel-recording 1", notOne},  // cut before its line end
        {"tavrel-recording 1 \n", notOne},
        {"Tavrel-recording 1\n", notOne},
        {std::string(5000, 'x'), notOne},
        {"tavrel-recording 2\n" + kRecord,
         ": a recording of version 2; this program reads version 1"},
    };
    for (const auto& [content, message] : cases) {
        TempDir dir;
        WriteFile(dir / "r", content);
        try {
            // The refusal has to come from the constructor; no call of Next is needed to find out.
            RecordingReader reader(dir / "r");
            ADD_FAILURE() << "read as a recording: " << content.substr(0, 40);
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), dir / "r" + message) << content.substr(0, 40);
        }
    }
    TempDir dir;
    EXPECT_THROW(RecordingReader(dir / "missing"), std::runtime_error);
    try {
        RecordingReader folder(dir.path());
        ADD_FAILURE() << "a folder read as a recording";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), dir.path() + ": Is a directory") << "what failed, not what it is not";
    }
    // A header alone is a whole recording: the end of the file right after it is not damage.
    WriteFile(dir / "empty", kHeader);
    EXPECT_TRUE(ReadRecords(dir / "empty").empty()) << "a recording with no replies";
}

TEST(Recording, AnExistingFileIsRefusedUntouchedUnlessReplaced) {
    TempDir dir;
    WriteFile(dir / "taken", "keep");
    try {
        // With false an existing file is an error; the same path with true, below, is replaced
        // from its first byte.
        RecordingWriter writer(dir / "taken", false);
        ADD_FAILURE() << "an existing file was opened";
    } catch (const UsageError& e) {
        EXPECT_EQ(e.what(), "cannot record to " + dir / "taken" +
                                ": it exists already (--force replaces it)");
    }
    EXPECT_EQ(ReadFile(dir / "taken"), "keep");
    {
        RecordingWriter writer(dir / "taken", true);
        writer.Write(kReply, kSomeTime + 250ms);
    }
    EXPECT_EQ(ReadFile(dir / "taken"), kHeader + kRecord);
    try {
        RecordingWriter writer(dir / "no/such/folder", false);
        ADD_FAILURE() << "made a file in a missing folder";
    } catch (const UsageError& e) {
        EXPECT_EQ(e.what(),
                  "cannot record to " + dir / "no/such/folder" + ": No such file or directory");
    }
}

TEST(Replay, GivesEveryReplyWithItsRecordedTime) {
    TempDir dir;
    {
        RecordingWriter writer(dir / "r", false);
        for (int i = 0; i < 3; ++i)
            writer.Write(testing_support::KnownReply(i), kSomeTime + i * 1h);
    }
    ReplayReplies replies(dir / "r", 0);  // hours apart, at once
    std::string reply;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(replies.Next(reply));
        EXPECT_EQ(reply, testing_support::KnownReply(i));
        // CompletedAt must report the time in the file, not the moment of the replay.
        EXPECT_EQ(replies.CompletedAt(), kSomeTime + i * 1h);
    }
    EXPECT_FALSE(replies.Next(reply));
}

TEST(Replay, KeepsTheRecordedPaceDividedBySpeed) {
    TempDir dir;
    {
        RecordingWriter writer(dir / "r", false);
        for (int i = 0; i < 4; ++i)
            writer.Write(kReply, kSomeTime + i * 100ms);
    }
    // Lower bounds only: a busy machine may be slower, never faster.
    for (const auto& [speed, least] : {std::pair{1.0, 300ms}, std::pair{2.0, 150ms}}) {
        ReplayReplies replies(dir / "r", speed);
        const auto start = std::chrono::steady_clock::now();
        std::string reply;
        while (replies.Next(reply)) {
        }
        // Four replies 100 ms apart leave three gaps: 300 ms at speed 1 and 150 ms at speed 2.
        EXPECT_GE(std::chrono::steady_clock::now() - start, least) << "speed " << speed;
    }
}

TEST(Replay, AVeryLongGapIsWaitedForNotSkipped) {
    using Days = std::chrono::duration<int64_t, std::ratio<86400>>;
    // Signed 64-bit nanoseconds reach about 292 years. kSomeTime less 300 years is about 1727,
    // which still fits when counted from 1970, but the gap between the two does not; a gap that
    // overflowed into a negative number would look already over. The second gap fits as recorded
    // and grows when it is divided by the speed.
    const struct {
        const char* what;
        WallTime first;
        double speed;
    } cases[] = {
        // Further apart than the clock's nanoseconds reach (each half of it does).
        {"300 years", kSomeTime - Days(150 * 365) - Days(150 * 365), 1},
        {"107 days slowed down", kSomeTime - Days(107), kSlowestReplay},
    };
    for (const auto& c : cases) {
        TempDir dir;
        {
            RecordingWriter writer(dir / "r", false);
            writer.Write(kReply, c.first);
            writer.Write(kReply, kSomeTime);
        }
        int asked = 0;
        // The callback answers yes twice and no the third time. A Next that is still waiting gives
        // up then and returns false, so the test ends without living through the gap; one that
        // skipped the gap would return the second reply.
        ReplayReplies replies(dir / "r", c.speed, [&asked] { return ++asked < 3; });
        std::string reply;
        ASSERT_TRUE(replies.Next(reply)) << c.what;
        EXPECT_FALSE(replies.Next(reply)) << c.what << ": played at once";
        EXPECT_EQ(asked, 3) << c.what;
    }
}

TEST(IsoTime, WritesUtcWithTheDigitsAskedFor) {
    EXPECT_EQ(IsoTime(kSomeTime + 250ms, 3), "2026-12-22T05:14:03.250Z");
    EXPECT_EQ(IsoTime(kSomeTime + 250ms + 7us, 6), "2026-12-22T05:14:03.250007Z");
    // Rounding would give 04.000, a second that had not begun.
    EXPECT_EQ(IsoTime(kSomeTime + 999999us, 3), "2026-12-22T05:14:03.999Z") << "cut, not rounded";
    EXPECT_EQ(IsoTime(kSomeTime, 0), "2026-12-22T05:14:03Z");
    EXPECT_EQ(IsoTime(std::chrono::system_clock::from_time_t(0), 3), "1970-01-01T00:00:00.000Z");
}

TEST(IsoTime, ReadsBackOnlyWhatItWrites) {
    EXPECT_EQ(ParseIsoTime("2026-12-22T05:14:03.250007Z"), kSomeTime + 250ms + 7us);
    EXPECT_EQ(ParseIsoTime("2026-12-22T05:14:03Z"), kSomeTime);
    // Decimals count from the point, so .5 is 500 ms and not 5.
    EXPECT_EQ(ParseIsoTime("2026-12-22T05:14:03.5Z"), kSomeTime + 500ms);
    // Apart from the empty text, each differs from a good one in one respect, such as no Z, a
    // point with no digits, ten decimals, month 0, day 32, hour 24, a sign in the year or an
    // offset in place of Z.
    for (const char* bad :
         {"", "2026-12-22T05:14:03", "2026-12-22 05:14:03Z", "2026-12-22T05:14:03.Z",
          "2026-12-22T05:14:03.1234567890Z", "2026-00-22T05:14:03Z", "2026-12-32T05:14:03Z",
          "2026-12-22T24:14:03Z", "2026-12-22T05:60:03Z", "2026-12-22T05:14:03Zx",
          "+026-12-22T05:14:03Z", "2026-12-22T05:14:03+01:00"}) {
        EXPECT_EQ(ParseIsoTime(bad), std::nullopt) << bad;
    }
}

TEST(Recording, AFullDiskEndsTheRecordingWithItsReason) {
    TempDir dir;
    // Made before the limit applies, so the failure falls in Write and not in the constructor.
    RecordingWriter writer(dir / "r", false);
    std::string error;
    WithFilesLimitedTo(100, [&] {
        try {
            writer.Write(testing_support::KnownReply(), kSomeTime);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    });
    EXPECT_EQ(error, "writing the recording " + dir / "r" + " failed: File too large");
    std::string reason;
    try {
        ReadRecords(dir / "r");
    } catch (const std::runtime_error& e) {
        reason = e.what();
    }
    EXPECT_NE(reason.find("damaged record at byte 19: the file ends after 48 of its"),
              std::string::npos)
        << reason;
}
