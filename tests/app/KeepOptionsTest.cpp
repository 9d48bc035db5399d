// The keeping outputs' options: checked before anything opens, and every output of a replay
// given the turned grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <sstream>

#include "app/Viewer.hpp"
#include "app/ViewerCommandLine.hpp"
#include "tests/support/DecodedPng.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Lines.hpp"
#include "tests/support/TempDir.hpp"
#include "util/UsageError.hpp"
#include "viewer/frame/Palette.hpp"
#include "viewer/keep/RecordingWriter.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::DecodePng;
using testing_support::Fields;
using testing_support::kSomeTime;
using testing_support::Lines;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Calls only CheckViewerOptions, never RunViewer, so each refusal has to come from the options
// themselves.
TEST(KeepOptions, PatternsAndSameFilesAreRefusedBeforeAnythingOpens) {
    TempDir dir;
    WriteFile(dir / "r", "tavrel-recording 1\n");
    ViewerOptions options;
    options.snapshot = "f.png";
    EXPECT_NO_THROW(CheckViewerOptions(options)) << "a plain name without --snapshot-every";
    // With more than one snapshot a plain name would be shared by all of them, so the same name is
    // now refused.
    options.snapshotEvery = 5;
    try {
        CheckViewerOptions(options);
        ADD_FAILURE() << "a pattern without a number";
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(),
                     "--snapshot wants a name with one %d or %0Nd for the frame's number (with "
                     "--snapshot-every), not 'f.png' (try --help)");
    }
    // Starts afresh, so that the bad snapshot name cannot be the reason for the refusals below.
    options = ViewerOptions{};
    options.replay = dir / "r";
    // The second spelling goes through "/./" but names the same file, so comparing the paths as
    // plain text would miss it. Recording there would write over the replay's own source.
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
    // A frame has 24 rows of 32 cells; a quarter turn makes it 32 rows of 24, hence 32 line ends.
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 32) << "one frame drawn, turned";
    // The expected grid comes straight from the reply, with the same flip and rotation as in the
    // options.
    const Grid turned = Arrange(ParseReply(testing_support::KnownReply(2)), Flip::H, Rotation::R90);
    const auto png = DecodePng(ReadFile(dir / "turned.png"));
    ASSERT_TRUE(png.ok) << png.error;
    // Each cell is 20 pixels high, so 32 rows make 640.
    EXPECT_EQ(png.height, 32u * 20);
    for (size_t r = 0; r < 32; ++r) {
        for (size_t c = 0; c < 24; ++c)
            ASSERT_EQ(png.CellAt(r, c), *ColourOf(turned.at(r, c), Range{})) << r << "," << c;
    }
    const std::vector<std::string> lines = Lines(ReadFile(dir / "turned.csv"));
    // The heading and the one recorded frame.
    ASSERT_EQ(lines.size(), 2u);
    // Field 0 is the time, so cell i stands in field i + 1. The last of the 768 cells is therefore
    // field 768, row 31 and column 23.
    EXPECT_EQ(Fields(lines[0])[768], "r31c23");
    const std::vector<std::string> fields = Fields(lines[1]);
    EXPECT_EQ(fields[0], "2026-12-22T05:14:03.000Z") << "the recorded time";
    for (size_t i = 0; i < 768; ++i) {
        float value = 0;
        std::from_chars(fields[i + 1].data(), fields[i + 1].data() + fields[i + 1].size(), value);
        // Compared exactly, so the file must hold enough digits to give back the same float.
        ASSERT_EQ(value, turned.cells[i]) << "cell " << i;
    }
}
