// The drawers that keep frames: numbers as CSV lines, pictures at the end or every Nth frame,
// and the checks of their options.
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

#include "app/Viewer.hpp"
#include "app/ViewerCommandLine.hpp"
#include "tests/support/DecodedPng.hpp"
#include "tests/support/FilesLimited.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Lines.hpp"
#include "tests/support/TempDir.hpp"
#include "util/UsageError.hpp"
#include "viewer/keep/CsvOutput.hpp"
#include "viewer/keep/IsoTime.hpp"
#include "viewer/keep/RecordingWriter.hpp"
#include "viewer/picture/FramePattern.hpp"
#include "viewer/picture/Snapshot.hpp"
#include "viewer/picture/SnapshotDrawer.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::DecodePng;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// 2026-12-22T05:14:03Z.
const WallTime kSomeTime = std::chrono::system_clock::from_time_t(1797916443);

// Keeps both the raw readings and the grid arranged from them. The time follows the number at 250
// ms a frame, so frame 2 is stamped 05:14:03.500 and a test can predict it.
Frame MakeFrame(const std::vector<float>& readings, uint64_t number,
                Rotation rotation = Rotation::R0) {
    Frame frame;
    frame.readings = readings;
    frame.grid = Arrange(readings, Flip::NONE, rotation);
    frame.number = number;
    frame.time = kSomeTime + std::chrono::milliseconds(250 * number);
    return frame;
}

// The same shift gives the same readings, so a test can build the expected frame again instead of
// keeping the one it handed over.
Frame KnownFrame(int shift, uint64_t number) {
    return MakeFrame(ParseReply(testing_support::KnownReply(shift)), number);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ','))
        fields.push_back(field);
    // std::getline returns no field after a final comma: "a,b," yields a and b only. The empty
    // last field is added by hand, so a missing last reading is still counted.
    if (!line.empty() && line.back() == ',') fields.push_back("");
    return fields;
}

// The colour of cell (r, c) in a picture at the default scale.
Rgb CellOf(const testing_support::DecodedPng& png, size_t r, size_t c) {
    // The middle of the cell's 20 by 20 pixel block, away from its edges; At takes x before y.
    // Cell (1, 2) is read at x = 50, y = 30.
    return png.At(static_cast<uint32_t>(c * 20 + 10), static_cast<uint32_t>(r * 20 + 10));
}

}  // namespace

TEST(Csv, OneLineOfTimeAndReadingsPerFrameBelowTheHeader) {
    // Values that need every digit of the shortest form, and a NaN and a missing reading.
    std::vector<float> readings(767, 21.5f);
    const float tricky[] = {0.1f,      1e-30f,          3.4028235e38f,
                            -0.0f,     1.17549435e-38f, std::numeric_limits<float>::denorm_min(),
                            36.999999f};
    std::copy(std::begin(tricky), std::end(tricky), readings.begin());
    readings[10] = std::numeric_limits<float>::quiet_NaN();
    std::ostringstream out;
    CsvOutput drawer(out, "standard output");
    drawer.Write(MakeFrame(readings, 1));
    drawer.Write(MakeFrame(readings, 2));
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> header = Fields(lines[0]);
    ASSERT_EQ(header.size(), 769u);
    EXPECT_EQ(header[0], "time");
    EXPECT_EQ(header[1], "r0c0");
    // Field 0 is the time and fields 1 to 32 are row 0, so field 33 opens row 1.
    EXPECT_EQ(header[33], "r1c0");
    EXPECT_EQ(header[768], "r23c31");
    const std::vector<std::string> fields = Fields(lines[2]);
    ASSERT_EQ(fields.size(), 769u);
    EXPECT_EQ(fields[0], "2026-12-22T05:14:03.500Z");
    // Stops at 767, the number of readings given; cell i sits in field i + 1, behind the time.
    for (size_t i = 0; i < 767; ++i) {
        const std::string& text = fields[i + 1];
        if (std::isnan(readings[i])) {
            EXPECT_EQ(text, "") << "cell " << i;
            continue;
        }
        float back = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
        // Compared as bytes, since == would accept 0 for the -0 in cell 3.
        EXPECT_EQ(std::memcmp(&back, &readings[i], sizeof back), 0) << "cell " << i << ": " << text;
    }
    EXPECT_EQ(fields[1], "0.1") << "the shortest text";
    // Floats near 37 lie about 0.0000038 apart, so 36.999999 is already 37 before the drawer sees
    // it.
    EXPECT_EQ(fields[7], "37") << "36.999999 is the float 37";
    // This row ends in a comma; Fields turns that into the empty field checked here.
    EXPECT_EQ(fields[768], "") << "no reading 768";
}

TEST(Csv, FollowsTheGridAsDrawn) {
    std::vector<float> readings(768);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = static_cast<float>(i);
    std::ostringstream out;
    CsvOutput drawer(out, "standard output");
    // The quarter turn makes the grid 32 rows of 24 columns, which the header must follow: field
    // 24 closes row 0 and field 25 opens row 1.
    const Frame turned = MakeFrame(readings, 1, Rotation::R90);
    drawer.Write(turned);
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> header = Fields(lines[0]), fields = Fields(lines[1]);
    EXPECT_EQ(header[24], "r0c23");
    EXPECT_EQ(header[25], "r1c0");
    EXPECT_EQ(header[768], "r31c23");
    for (size_t i = 0; i < 768; ++i) {
        // The readings are whole numbers from 0 to 767, whose shortest text is the same as that of
        // the int, so the fields can be compared as text.
        ASSERT_EQ(fields[i + 1], std::to_string(static_cast<int>(turned.grid.cells[i])))
            << "cell " << i;
    }
    EXPECT_EQ(fields[1], "736") << "a quarter turn clockwise brings the bottom left to the top";
}

TEST(Csv, AFileGetsItsHeaderOnlyWhenNewOrEmpty) {
    TempDir dir;
    const Frame frame = KnownFrame(0, 1);
    WriteFile(dir / "empty.csv", "");
    for (const char* name : {"new.csv", "empty.csv"}) {
        // Each CsvOutput is a temporary that is gone at the end of its statement, so the second
        // one opens a file that already holds a header and a row, and must append only a row.
        CsvOutput(dir / name).Write(frame);
        CsvOutput(dir / name).Write(frame);
        const std::vector<std::string> lines = Lines(ReadFile(dir / name));
        ASSERT_EQ(lines.size(), 3u) << name;
        EXPECT_EQ(lines[0].substr(0, 15), "time,r0c0,r0c1,") << name;
        EXPECT_EQ(lines[1], lines[2]) << name;
    }
    EXPECT_THROW(CsvOutput(dir / "no/folder.csv"), std::runtime_error);
}

TEST(Csv, ACutLastLineIsEndedFirstAndAFailureSaysWhy) {
    TempDir dir;
    const Frame frame = KnownFrame(0, 1);
    CsvOutput(dir / "cut.csv").Write(frame);
    const std::string whole = ReadFile(dir / "cut.csv");
    // The 100 bytes taken off include the closing line feed and the end of the data row, so the
    // file now stops in the middle of a line.
    WriteFile(dir / "cut.csv", whole.substr(0, whole.size() - 100));  // as a full disk leaves it
    CsvOutput(dir / "cut.csv").Write(frame);
    const std::vector<std::string> lines = Lines(ReadFile(dir / "cut.csv"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], Lines(whole)[1].substr(0, lines[1].size())) << "the cut line as it was";
    EXPECT_EQ(lines[2], Lines(whole)[1]) << "the next row on a line of its own";

    std::string error;
    // Opened before the limit applies, so what the lambda catches comes from Write. A row of 768
    // numbers cannot fit in 100 bytes.
    CsvOutput full(dir / "full.csv");
    testing_support::WithFilesLimitedTo(100, [&] {
        try {
            full.Write(frame);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
    });
    EXPECT_EQ(error, "writing the numbers to " + dir / "full.csv" + " failed: File too large");
    try {
        CsvOutput(dir / "no/folder.csv");
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "cannot write the numbers to " + dir / "no/folder.csv" +
                         ": No such file or directory");
}

TEST(Snapshot, TheLastFrameIsWrittenWhenTheRunEnds) {
    TempDir dir;
    SnapshotDrawer drawer(dir / "last.png", PictureSettings{});
    drawer.Write(KnownFrame(0, 1));
    drawer.Write(KnownFrame(3, 2));
    EXPECT_EQ(access((dir / "last.png").c_str(), F_OK), -1) << "written before the end";
    drawer.Finish();
    const auto png = DecodePng(ReadFile(dir / "last.png"));
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.height, 480u);
    const Frame last = KnownFrame(3, 2);
    for (size_t r = 0; r < 24; ++r) {
        for (size_t c = 0; c < 32; ++c)
            ASSERT_EQ(CellOf(png, r, c), *ColourOf(last.grid.at(r, c), Range{})) << r << "," << c;
    }
    SnapshotDrawer idle(dir / "none.png", PictureSettings{});
    idle.Finish();
    EXPECT_EQ(access((dir / "none.png").c_str(), F_OK), -1) << "a picture of no frame";
}

TEST(Snapshot, EveryNthFrameGetsAFileOfItsOwn) {
    TempDir dir;
    PictureSettings settings;
    // At scale 2 a cell is 2 by 2 pixels, so pixel (1, 1) below belongs to cell (0, 0) and pixel
    // (3, 1) to cell (0, 1).
    settings.scale = 2;
    SnapshotSeriesDrawer drawer(*FramePattern::Parse(dir / "f%03d.png"), 2, settings);
    for (uint64_t number = 1; number <= 5; ++number)
        drawer.Write(KnownFrame(static_cast<int>(number), number));
    // Five frames leave one over after frame 4. Finish must not write it: f005.png is among the
    // names that may not exist.
    drawer.Finish();
    for (const char* name : {"f001.png", "f003.png", "f005.png"})
        EXPECT_EQ(access((dir / name).c_str(), F_OK), -1) << name;
    for (uint64_t number : {2, 4}) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.png", static_cast<int>(number));
        const auto png = DecodePng(ReadFile(dir / name));
        ASSERT_TRUE(png.ok) << name << ": " << png.error;
        const Grid grid = KnownFrame(static_cast<int>(number), number).grid;
        EXPECT_EQ(png.At(1, 1), *ColourOf(grid.at(0, 0), Range{})) << name;
        EXPECT_EQ(png.At(3, 1), *ColourOf(grid.at(0, 1), Range{})) << name;
    }
}

TEST(Snapshot, TimestampedNamesNeverReplaceAnother) {
    TempDir dir;
    // The snapshot is named without a folder and lands in the working directory, which belongs to
    // the whole process, so the old one is kept here to be put back.
    const std::string back = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    setenv("TZ", "UTC", 1);  // names are in local time
    tzset();
    const Frame frame = KnownFrame(0, 1);
    const std::string first = WriteTimestampedSnapshot(frame, PictureSettings{});
    // The names come from the frame's time, not the clock, so the same frame asks for the same
    // name twice and the second call has to find a free one, ending in -2.
    const std::string second = WriteTimestampedSnapshot(frame, PictureSettings{});
    ASSERT_EQ(chdir(back.c_str()), 0);
    EXPECT_EQ(first, "heatmap-20261222-051403.png");
    EXPECT_EQ(second, "heatmap-20261222-051403-2.png");
    for (const std::string& name : {first, second})
        EXPECT_TRUE(DecodePng(ReadFile(dir / name)).ok) << name;
}

TEST(Snapshot, AFailedWriteKeepsTheOldPictureAndLeavesNothingBehind) {
    TempDir dir;
    const Frame frame = KnownFrame(0, 1);
    WriteSnapshot(dir / "last.png", frame.grid, PictureSettings{});
    const std::string old = ReadFile(dir / "last.png");
    const std::string back = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);  // where the live view's s key writes
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"--snapshot", [&] { WriteSnapshot(dir / "last.png", frame.grid, PictureSettings{}); }},
        {"--snapshot-every",
         [&] { SnapshotSeriesDrawer(*FramePattern::Parse(dir / "f%d.png"), 1, {}).Write(frame); }},
        {"the s key", [&] { WriteTimestampedSnapshot(frame, PictureSettings{}); }},
    };
    for (const auto& entry : writes) {
        // Plain references, because before C++20 a lambda cannot capture a structured binding, and
        // the lambda below uses write.
        const char* what = entry.first;
        const std::function<void()>& write = entry.second;
        std::string error;
        // Each writer draws the same frame with the same default settings, so half the size of the
        // first picture stops it partway.
        testing_support::WithFilesLimitedTo(old.size() / 2, [&] {
            try {
                write();
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
        });
        EXPECT_NE(error.find(" failed: File too large"), std::string::npos)
            << what << ": " << error;
        // EXPECT_TRUE on == rather than EXPECT_EQ, which would print the PNG bytes of both sides
        // on failure.
        EXPECT_TRUE(ReadFile(dir / "last.png") == old) << what << ": the old picture is gone";
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            left.push_back(entry.path().filename());
        // Neither a half-written picture under its final name nor a temporary file may stay in the
        // folder, whichever way the picture was written.
        EXPECT_EQ(left, std::vector<std::string>{"last.png"}) << what;
    }
    // The checks in the loop are EXPECTs, which do not leave the test, so a failed one does not
    // skip the way back to the old folder.
    ASSERT_EQ(chdir(back.c_str()), 0);
}

TEST(FramePattern, TakesOneNumberAndNoOtherConversion) {
    // %% stands for one percent sign, a width is taken only with a leading 0, and 20 is the
    // largest width accepted: %021d is among the refused ones below.
    const std::pair<const char*, const char*> good[] = {
        {"f%d.png", "f42.png"},
        {"f%06d.png", "f000042.png"},
        {"%01d", "42"},
        {"100%%-%d%%", "100%-42%"},
        {"%d", "42"},
        {"a/b%d/c", "a/b42/c"},
        {"%020d", "00000000000000000042"},
    };
    for (const auto& [text, filled] : good) {
        const auto pattern = FramePattern::Parse(text);
        ASSERT_TRUE(pattern) << text;
        EXPECT_EQ(pattern->Fill(42), filled) << text;
    }
    // The width is a minimum: 12345 has five digits and keeps them all under %02d.
    EXPECT_EQ(FramePattern::Parse("f%02d")->Fill(12345), "f12345") << "never cut";
    // Besides other conversions, this covers no number at all, two numbers, a width without 0
    // (%5d), a 0 without a width (%0d), a lone % at the end, and %%d, which is an escaped percent
    // sign followed by the letter d.
    for (const char* bad : {"f.png", "%d%d", "%s%d", "%d%s", "%n%d", "%5d", "%0d", "%-d", "%", "f%",
                            "%021d", "%ld", "%x", "%%d", "%06", "%.3d"}) {
        EXPECT_FALSE(FramePattern::Parse(bad)) << bad;
    }
}

TEST(KeepOptions, PatternsAndSameFilesAreRefusedBeforeAnythingOpens) {
    TempDir dir;
    WriteFile(dir / "r", "tavrel-recording 1\n");
    ViewerOptions options;
    options.snapshot = "f.png";
    EXPECT_NO_THROW(CheckViewerOptions(options)) << "a plain name without --snapshot-every";
    options.snapshotEvery = 5;
    try {
        CheckViewerOptions(options);
        ADD_FAILURE() << "a pattern without a number";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(),
                     "--snapshot wants a name with one %d or %0Nd for the frame's number (with "
                     "--snapshot-every), not 'f.png' (try --help)");
    }
    // Starts over from the defaults, so the refusals below cannot come from the snapshot name.
    options = ViewerOptions{};
    options.replay = dir / "r";
    // Two spellings of one existing file: comparing the paths as text would let the second one
    // through.
    for (const std::string& record : {dir / "r", dir.path() + "/./r"}) {
        options.record = record;
        EXPECT_THROW(CheckViewerOptions(options), UsageError) << record;
    }
    options.record = dir / "other";
    EXPECT_NO_THROW(CheckViewerOptions(options));
}

TEST(KeepOptions, EveryDrawerOfAReplaySeesTheTurnedGrid) {
    TempDir dir;
    {
        // The block ends the writer's life before the replay opens the file.
        RecordingWriter writer(dir / "r", false);
        writer.Write(testing_support::KnownReply(2), kSomeTime);
    }
    ViewerOptions options;
    options.replay = dir / "r";
    options.speed = 0;
    options.rotation = Rotation::R90;
    options.flip = Flip::H;
    options.snapshot = dir / "turned.png";
    options.csv = dir / "turned.csv";
    std::ostringstream out;
    RunViewer(options, out);
    const std::string drawn = out.str();
    // The text picture has one line per grid row; the turned grid has 32 rows where the sensor has
    // 24.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 32) << "one frame drawn, turned";
    // The expected grid is arranged straight from the reply with both a flip and a turn, so a
    // drawer that misses either of them fails.
    const Grid turned = Arrange(ParseReply(testing_support::KnownReply(2)), Flip::H, Rotation::R90);
    const auto png = DecodePng(ReadFile(dir / "turned.png"));
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.height, 32u * 20);
    for (size_t r = 0; r < 32; ++r) {
        for (size_t c = 0; c < 24; ++c)
            ASSERT_EQ(CellOf(png, r, c), *ColourOf(turned.at(r, c), Range{})) << r << "," << c;
    }
    const std::vector<std::string> lines = Lines(ReadFile(dir / "turned.csv"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[0])[768], "r31c23");
    const std::vector<std::string> fields = Fields(lines[1]);
    EXPECT_EQ(fields[0], "2026-12-22T05:14:03.000Z") << "the recorded time";
    for (size_t i = 0; i < 768; ++i) {
        float value = 0;
        std::from_chars(fields[i + 1].data(), fields[i + 1].data() + fields[i + 1].size(), value);
        ASSERT_EQ(value, turned.cells[i]) << "cell " << i;
    }
}
