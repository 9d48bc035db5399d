// Pictures kept: the last frame's when the run ends, or every Nth frame's under a name of its
// own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/DecodedPng.hpp"
#include "tests/support/FilesLimited.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/TempDir.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/picture/FramePattern.hpp"
#include "viewer/picture/Snapshot.hpp"
#include "viewer/picture/SnapshotDrawer.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::DecodePng;
using testing_support::KnownFrame;
using testing_support::ReadFile;
using testing_support::TakenAtSomeTime;
using testing_support::TempDir;
using testing_support::WriteFile;

// The drawer holds frames back until Finish. Two different frames are written, so a drawer that
// kept the first one would fail the comparison of cells.
TEST(Snapshot, TheLastFrameIsWrittenWhenTheRunEnds) {
    TempDir dir;
    SnapshotDrawer drawer(dir / "last.png", PictureSettings{});
    drawer.Write(TakenAtSomeTime(KnownFrame(0, 1)));
    drawer.Write(TakenAtSomeTime(KnownFrame(3, 2)));
    EXPECT_EQ(access((dir / "last.png").c_str(), F_OK), -1) << "written before the end";
    drawer.Finish();
    const auto png = DecodePng(ReadFile(dir / "last.png"));
    ASSERT_TRUE(png.ok) << png.error;
    // 24 rows at the default scale of 20.
    EXPECT_EQ(png.height, 480u);
    // The frame is built again from the same arguments, which relies on KnownFrame giving the same
    // grid each time.
    const Frame last = TakenAtSomeTime(KnownFrame(3, 2));
    for (size_t r = 0; r < 24; ++r) {
        for (size_t c = 0; c < 32; ++c)
            ASSERT_EQ(png.CellAt(r, c), *ColourOf(last.grid.at(r, c), Range{})) << r << "," << c;
    }
    // Finish without a frame before it must leave the path untouched.
    SnapshotDrawer idle(dir / "none.png", PictureSettings{});
    idle.Finish();
    EXPECT_EQ(access((dir / "none.png").c_str(), F_OK), -1) << "a picture of no frame";
}

// With a step of 2, frames 2 and 4 of the five are kept, each under its own frame number. Finish
// must not add frame 5, although it is the last.
TEST(Snapshot, EveryNthFrameGetsAFileOfItsOwn) {
    TempDir dir;
    PictureSettings settings;
    settings.scale = 2;
    SnapshotSeriesDrawer drawer(*FramePattern::Parse(dir / "f%03d.png"), 2, settings);
    for (uint64_t number = 1; number <= 5; ++number)
        drawer.Write(TakenAtSomeTime(KnownFrame(static_cast<int>(number), number)));
    drawer.Finish();
    for (const char* name : {"f001.png", "f003.png", "f005.png"})
        EXPECT_EQ(access((dir / name).c_str(), F_OK), -1) << name;
    for (uint64_t number : {2, 4}) {
        char name[16];
        std::snprintf(name, sizeof name, "f%03d.png", static_cast<int>(number));
        const auto png = DecodePng(ReadFile(dir / name));
        ASSERT_TRUE(png.ok) << name << ": " << png.error;
        const Grid grid = TakenAtSomeTime(KnownFrame(static_cast<int>(number), number)).grid;
        // At scale 2, pixel (1, 1) belongs to the first cell of the top row and (3, 1) to the
        // second.
        EXPECT_EQ(png.At(1, 1), *ColourOf(grid.at(0, 0), Range{})) << name;
        EXPECT_EQ(png.At(3, 1), *ColourOf(grid.at(0, 1), Range{})) << name;
    }
}

TEST(Snapshot, TimestampedNamesNeverReplaceAnother) {
    TempDir dir;
    const std::string back = std::filesystem::current_path();
    // The timestamped names are relative, so the test moves into its own directory to have the
    // files written there.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // The setting belongs to the whole process and is not put back afterwards; tzset makes the
    // time functions take it up.
    setenv("TZ", "UTC", 1);  // names are in local time
    tzset();
    const Frame frame = TakenAtSomeTime(KnownFrame(0, 1));
    const std::string first = WriteTimestampedSnapshot(frame, PictureSettings{});
    // The same frame has the same time and so asks for the same name; the second file must get
    // "-2" instead of replacing the first.
    const std::string second = WriteTimestampedSnapshot(frame, PictureSettings{});
    // The test goes back before it checks the names, and then reads the files by their full path.
    ASSERT_EQ(chdir(back.c_str()), 0);
    EXPECT_EQ(first, "heatmap-20261222-051403.png");
    EXPECT_EQ(second, "heatmap-20261222-051403-2.png");
    for (const std::string& name : {first, second})
        EXPECT_TRUE(DecodePng(ReadFile(dir / name)).ok) << name;
}

TEST(Snapshot, AFailedWriteKeepsTheOldPictureAndLeavesNothingBehind) {
    TempDir dir;
    const Frame frame = TakenAtSomeTime(KnownFrame(0, 1));
    // The old picture is written without a limit. Its size later sets a limit that a second
    // picture of the same frame cannot keep to.
    WriteSnapshot(dir / "last.png", frame.grid, PictureSettings{});
    const std::string old = ReadFile(dir / "last.png");
    const std::string back = std::filesystem::current_path();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);  // where the live view's s key writes
    // The three ways to write a picture, each held as a function so that one loop can put them
    // through the same failure.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"--snapshot", [&] { WriteSnapshot(dir / "last.png", frame.grid, PictureSettings{}); }},
        {"--snapshot-every",
         [&] { SnapshotSeriesDrawer(*FramePattern::Parse(dir / "f%d.png"), 1, {}).Write(frame); }},
        {"the s key", [&] { WriteTimestampedSnapshot(frame, PictureSettings{}); }},
    };
    for (const auto& entry : writes) {
        const char* what = entry.first;
        const std::function<void()>& write = entry.second;
        std::string error;
        // Half the old picture's size lets a write begin but not end. If nothing is thrown, error
        // stays empty and the check of the message fails.
        testing_support::WithFilesLimitedTo(old.size() / 2, [&] {
            try {
                write();
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
        });
        EXPECT_NE(error.find(" failed: File too large"), std::string::npos)
            << what << ": " << error;
        // Compared inside EXPECT_TRUE, so a failure does not print the bytes of two PNGs.
        EXPECT_TRUE(ReadFile(dir / "last.png") == old) << what << ": the old picture is gone";
        // Everything in the directory is listed, so a half-written or temporary file would show up
        // beside last.png.
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"last.png"}) << what;
    }
    ASSERT_EQ(chdir(back.c_str()), 0);
}

// A pattern needs exactly one number, written as %d or as %0 with a width; "%%" stands for a
// percent sign. The widths tried run from 1 to 20, while 21 is refused.
TEST(FramePattern, TakesOneNumberAndNoOtherConversion) {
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
    // The width is a minimum: 12345 keeps its five digits under %02d.
    EXPECT_EQ(FramePattern::Parse("f%02d")->Fill(12345), "f12345") << "never cut";
    // Among the refused: "%%d" is an escaped percent sign and a plain d, so it holds no number;
    // "%5d" has a width without the zero; "%0d" has the zero without a width; "%06" stops before
    // its d.
    for (const char* bad : {"f.png", "%d%d", "%s%d", "%d%s", "%n%d", "%5d", "%0d", "%-d", "%", "f%",
                            "%021d", "%ld", "%x", "%%d", "%06", "%.3d"}) {
        EXPECT_FALSE(FramePattern::Parse(bad)) << bad;
    }
}
