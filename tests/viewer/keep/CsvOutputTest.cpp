// CSV: the numbers of each frame as a line of comma-separated values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "tests/support/FilesLimited.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/Lines.hpp"
#include "tests/support/TempDir.hpp"
#include "viewer/keep/CsvOutput.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::Fields;
using testing_support::FrameOf;
using testing_support::KnownFrame;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::TakenAtSomeTime;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(CsvOutput, OneLineOfTimeAndReadingsPerFrameBelowTheHeader) {
    // Values that need every digit of the shortest form, and a NaN and a missing reading.
    std::vector<float> readings(767, 21.5f);
    // These seven take the places of readings 0 to 6, so their texts are fields 1 to 7, the time
    // being field 0.
    const float tricky[] = {0.1f,      1e-30f,          3.4028235e38f,
                            -0.0f,     1.17549435e-38f, std::numeric_limits<float>::denorm_min(),
                            36.999999f};
    std::copy(std::begin(tricky), std::end(tricky), readings.begin());
    readings[10] = std::numeric_limits<float>::quiet_NaN();
    std::ostringstream out;
    CsvOutput drawer(out, "standard output");
    drawer.Write(TakenAtSomeTime(FrameOf(readings, 1)));
    drawer.Write(TakenAtSomeTime(FrameOf(readings, 2)));
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> header = Fields(lines[0]);
    // One field for the time and 24 * 32 = 768 for the cells. Cell (r, c) is field 1 + r * 32 + c,
    // so r1c0 is 33 and r23c31 is 768.
    ASSERT_EQ(header.size(), 769u);
    EXPECT_EQ(header[0], "time");
    EXPECT_EQ(header[1], "r0c0");
    EXPECT_EQ(header[33], "r1c0");
    EXPECT_EQ(header[768], "r23c31");
    const std::vector<std::string> fields = Fields(lines[2]);
    ASSERT_EQ(fields.size(), 769u);
    EXPECT_EQ(fields[0], "2026-12-22T05:14:03.500Z");
    // Stops at 767 because readings has no element 767; the field of that cell is checked on its
    // own below.
    for (size_t i = 0; i < 767; ++i) {
        const std::string& text = fields[i + 1];
        if (std::isnan(readings[i])) {
            EXPECT_EQ(text, "") << "cell " << i;
            continue;
        }
        float back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        // The number must take up the whole field, or trailing characters would go unnoticed.
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Compares the bits, since == would accept 0 for -0.0 and so miss a lost sign.
        EXPECT_EQ(std::memcmp(&back, &readings[i], sizeof back), 0) << "cell " << i << ": " << text;
    }
    EXPECT_EQ(fields[1], "0.1") << "the shortest text";
    EXPECT_EQ(fields[7], "37") << "36.999999 is the float 37";
    EXPECT_EQ(fields[768], "") << "no reading 768";
}

TEST(CsvOutput, FollowsTheGridAsDrawn) {
    std::vector<float> readings(768);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = static_cast<float>(i);
    std::ostringstream out;
    CsvOutput drawer(out, "standard output");
    // The turned grid has 32 rows of 24 columns, so its first row ends at field 24 and r1c0
    // follows at 25. The header has to name the cells as turned, not as the sensor sends them.
    const Frame turned = TakenAtSomeTime(FrameOf(readings, 1, Rotation::R90));
    drawer.Write(turned);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> header = Fields(lines[0]), fields = Fields(lines[1]);
    EXPECT_EQ(header[24], "r0c23");
    EXPECT_EQ(header[25], "r1c0");
    EXPECT_EQ(header[768], "r31c23");
    for (size_t i = 0; i < 768; ++i) {
        // The readings are whole numbers up to 767, whose shortest text has no decimal point.
        ASSERT_EQ(fields[i + 1], std::to_string(static_cast<int>(turned.grid.cells[i])))
            << "cell " << i;
    }
    // The sensor's bottom left is reading 23 * 32 + 0 = 736.
    EXPECT_EQ(fields[1], "736") << "a quarter turn clockwise brings the bottom left to the top";
}

TEST(CsvOutput, AFileGetsItsHeaderOnlyWhenNewOrEmpty) {
    TempDir dir;
    const Frame frame = TakenAtSomeTime(KnownFrame(0, 1));
    WriteFile(dir / "empty.csv", "");
    for (const char* name : {"new.csv", "empty.csv"}) {
        // Each temporary opens the file anew and is gone after one frame. The second finds content
        // there and must append its row without a header, which makes three lines in all.
        CsvOutput(dir / name).Write(frame);
        CsvOutput(dir / name).Write(frame);
        const std::vector<std::string> lines = Lines(ReadFile(dir / name));
        ASSERT_EQ(lines.size(), 3u) << name;
        EXPECT_EQ(lines[0].substr(0, 15), "time,r0c0,r0c1,") << name;
        EXPECT_EQ(lines[1], lines[2]) << name;
    }
    EXPECT_THROW(CsvOutput(dir / "no/folder.csv"), std::runtime_error);
}

TEST(CsvOutput, ACutLastLineIsEndedFirstAndAFailureSaysWhy) {
    TempDir dir;
    const Frame frame = TakenAtSomeTime(KnownFrame(0, 1));
    CsvOutput(dir / "cut.csv").Write(frame);
    const std::string whole = ReadFile(dir / "cut.csv");
    // A row has 767 commas between its cells alone, so cutting 100 characters takes the line end
    // and the tail of the row but leaves the header whole.
    WriteFile(dir / "cut.csv", whole.substr(0, whole.size() - 100));  // as a full disk leaves it
    CsvOutput(dir / "cut.csv").Write(frame);
    const std::vector<std::string> lines = Lines(ReadFile(dir / "cut.csv"));
    ASSERT_EQ(lines.size(), 3u);
    // Only the part that survived can be compared; nothing may have been added to it or removed
    // from it.
    EXPECT_EQ(lines[1], Lines(whole)[1].substr(0, lines[1].size())) << "the cut line as it was";
    EXPECT_EQ(lines[2], Lines(whole)[1]) << "the next row on a line of its own";

    std::string error;
    CsvOutput full(dir / "full.csv");
    // A row is longer than 100 bytes, so this write cannot be completed.
    testing_support::WithFilesLimitedTo(100, [&] {
        try {
            full.Write(frame);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    });
    EXPECT_EQ(error, "writing the numbers to " + dir / "full.csv" + " failed: File too large");
    // The earlier message is still in error, so if the constructor did not throw, the comparison
    // below would fail.
    try {
        CsvOutput(dir / "no/folder.csv");
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "cannot write the numbers to " + dir / "no/folder.csv" +
                         ": No such file or directory");
}
