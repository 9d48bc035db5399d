// heatmap --detect as a program: on a recorded scene it counts as the scene's truth says, and
// its option is refused where it makes no sense.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/Lines.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/TempDir.hpp"

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LastLines;
using testing_support::Lines;
using testing_support::PrintedExactly;
using testing_support::Ran;
using testing_support::RunProgram;

namespace {

// The last n comma-separated fields of line, as numbers.
std::vector<long> LastFields(const std::string& line, size_t n) {
    std::vector<long> fields;
    size_t end = line.size();
    for (size_t i = 0; i < n; ++i) {
        // Works from the end of the line towards the front. For "7,2,1" and n = 2, the comma at 3
        // gives 1, then the comma at 1 gives 2, and the result is {2, 1}. The line must have at
        // least n fields, and those must be numbers, since std::stol throws on an empty or
        // non-numeric one.
        const size_t comma = line.rfind(',', end - 1);
        // Inserting at the front restores the order of the line. When no comma is left, comma is
        // npos and comma + 1 wraps to 0, so the first field of a line is read as well.
        fields.insert(fields.begin(), std::stol(line.substr(comma + 1, end - comma - 1)));
        end = comma;
    }
    return fields;
}

}  // namespace

// The figures detect-bench measures, as a floor: the recorded scene of two people is counted
// right in at least 95 % of its frames, and occupied in 99 %.
TEST(DetectProgram, ARecordedSceneIsCountedAsItsTruthSays) {
    const std::string scene = std::string(TESTS_DATA_DIR) + "/people-2";
    // The CSV goes to standard output through "-", so the run's captured output is the table
    // itself.
    const Ran ran = RunProgram(
        {HEATMAP_PATH, "--replay", scene + ".rec", "--speed", "0", "--detect", "--csv", "-"});
    ASSERT_EQ(ran.status, 0) << LastLines(ran.err);
    const std::vector<std::string> csv = Lines(ran.out);
    std::ifstream truthFile(scene + ".truth");
    std::stringstream truthText;
    truthText << truthFile.rdbuf();
    const std::vector<std::string> truth = Lines(truthText.str());
    // Both texts have a header and then a line per frame, so equal sizes let the loop pair them by
    // index. It has to be an assertion, because the loop reads both with the same i.
    ASSERT_EQ(csv.size(), truth.size());
    // The 16 characters are the titles of the last two columns; they fix what found[0] and
    // found[1] mean below.
    ASSERT_EQ(csv[0].substr(csv[0].size() - 16), ",people,occupied");
    size_t exact = 0, occupied = 0, present = 0;
    for (size_t i = 1; i < csv.size(); ++i) {
        const std::vector<long> found = LastFields(csv[i], 2);
        const long people = LastFields(truth[i], 1)[0];
        exact += found[0] == people;
        // Counts agreement, not presence: a frame with nobody in it scores too when the program
        // says 0.
        occupied += (found[1] == 1) == (people > 0);
        present += people > 0;
    }
    const size_t frames = csv.size() - 1;
    // Multiplying both sides keeps the comparison in whole numbers without a rounding division.
    // For 200 frames at least 190 must be exact, and 198 must agree on occupancy.
    EXPECT_GE(exact * 100, frames * 95) << exact << " of " << frames;
    EXPECT_GE(occupied * 100, frames * 99) << occupied << " of " << frames;
    // Guards the two floors above: in a scene that was mostly empty, a program reporting nobody
    // could come close to them.
    EXPECT_GT(present, frames / 2) << "the scene has people in it";
}

// The door scene through the whole program: the CSV's last two columns end where the truth's
// totals do (4 in, one turned back, 4 out).
TEST(DetectProgram, TheDoorScenesTotalsInTheCsv) {
    testing_support::TempDir dir;
    const std::string truth = dir.path() + "/truth";
    ChildProcess sim(
        {HEATMAP_SIM_PATH, "--door-scene", "--fps", "0", "--frames", "920", "--truth", truth});
    // The simulator's first line of output is the path of the device to open, so the viewer cannot
    // be started before that line is there.
    ASSERT_TRUE(sim.WaitForLines(1, 5s));
    const std::string slave = sim.Out().substr(0, sim.Out().find('\n'));
    // The viewer stops after the same 920 frames the simulator was told to send, so both end by
    // themselves and each file has 921 lines with its header.
    const Ran ran = RunProgram({HEATMAP_PATH, "-d", slave, "--frames", "920", "--quiet", "--detect",
                                "--door", "top", "--csv", "-"});
    ASSERT_EQ(ran.status, 0) << LastLines(ran.err);
    EXPECT_EQ(sim.ExitCode(5s), 0) << LastLines(sim.Err());
    const std::vector<std::string> csv = Lines(ran.out);
    ASSERT_EQ(csv.size(), 921u) << LastLines(ran.out);
    EXPECT_EQ(csv[0].substr(csv[0].size() - 29), ",people,occupied,entered,left") << csv[0];
    // Read after the simulator has exited, when its truth file is complete.
    const std::vector<std::string> truths = Lines(testing_support::ReadFile(truth));
    ASSERT_EQ(truths.size(), 921u);
    EXPECT_EQ(truths[0], "frame,people,entered,left");
    // The truth's own totals are checked first, so that the comparison after it cannot pass with
    // two equal but wrong pairs. The columns are running totals, so the last line is enough.
    EXPECT_EQ(LastFields(truths.back(), 2), (std::vector<long>{4, 4}));
    EXPECT_EQ(LastFields(csv.back(), 2), LastFields(truths.back(), 2)) << csv.back();
}

TEST(DetectProgram, TheMarginAndTheDoorWantDetectAndAFigureOrAnEdge) {
    const std::string scene = std::string(TESTS_DATA_DIR) + "/people-0.rec";
    // The cases cover an option given without --detect, a margin at or beyond its limits (0 and
    // 31), one that is not a number, and an edge that does not exist. named is a part of the
    // message, not the whole of it.
    const struct {
        std::vector<std::string> options;
        std::string named;  // in the complaint
    } refused[] = {{{"--detect-margin", "2"}, "--detect"},
                   {{"--detect", "--detect-margin", "0"}, "--detect-margin"},
                   {{"--detect", "--detect-margin", "warm"}, "--detect-margin"},
                   {{"--detect", "--detect-margin", "31"}, "--detect-margin"},
                   {{"--door", "top"}, "--door requires --detect"},
                   {{"--detect", "--door", "middle"}, "top, bottom, left or right"}};
    for (const auto& c : refused) {
        // --frames 1 ends the run after a single frame if an option is taken by mistake, so the
        // test fails on the status and does not play the whole recording.
        std::vector<std::string> argv = {HEATMAP_PATH, "--replay", scene, "--frames", "1"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        const Ran ran = RunProgram(argv);
        EXPECT_EQ(ran.status, 2) << c.options.back();
        EXPECT_TRUE(PrintedExactly(ran.out, ""));
        EXPECT_EQ(Lines(ran.err).size(), 1u) << LastLines(ran.err);
        EXPECT_NE(ran.err.find(c.named), std::string::npos) << LastLines(ran.err);
    }
    // The counterpart to the refusals: with valid values, a fractional margin among them, the same
    // options are accepted, so the errors above come from the values.
    const Ran taken = RunProgram({HEATMAP_PATH, "--replay", scene, "--frames", "1", "--detect",
                                  "--detect-margin", "2.5", "--csv", "-"});
    EXPECT_EQ(taken.status, 0) << LastLines(taken.err);
    const Ran door = RunProgram({HEATMAP_PATH, "--replay", scene, "--frames", "1", "--detect",
                                 "--door", "left", "--csv", "-"});
    EXPECT_EQ(door.status, 0) << LastLines(door.err);
}
