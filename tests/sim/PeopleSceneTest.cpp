// The room with people: its plans keep the promises the detector's figures rest on, its truth
// follows the people, and heatmap-sim serves it with the truth beside.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>

#include <fstream>
#include <future>
#include <sstream>

#include "app/Viewer.hpp"
#include "sim/PeoplePlan.hpp"
#include "sim/PeopleScene.hpp"
#include "tests/support/ChildProcess.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/TempDir.hpp"

using namespace vz::heatmap;
using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::LastLines;
using testing_support::PrintedExactly;

namespace {

bool InView(double row, double col) {
    return row >= -0.5 && row < 23.5 && col >= -0.5 && col < 31.5;
}

}  // namespace

// Two people closer than 4 cells would be one warm area to anyone; the plans never do that,
// and the crowd is all in view together for a while.
TEST(PeoplePlan, NobodyComesNearerThanFourCellsAndAllFourMeet) {
    const PeoplePlan plan = PlanForPeople(kMostPeople);
    ASSERT_EQ(plan.walkers.size(), kMostPeople);
    double together = 0;
    for (double t = 0; t < plan.cycleSeconds; t += 0.05) {
        std::vector<std::pair<double, double>> inView;
        for (const Walker& walker : plan.walkers) {
            double row = 0, col = 0;
            if (Position(walker, t, row, col) && InView(row, col)) inView.emplace_back(row, col);
        }
        for (size_t i = 0; i < inView.size(); ++i) {
            for (size_t j = i + 1; j < inView.size(); ++j) {
                const double d = std::hypot(inView[i].first - inView[j].first,
                                            inView[i].second - inView[j].second);
                ASSERT_GE(d, 4.0) << "at " << t << " s, people " << i << " and " << j;
            }
        }
        if (inView.size() == kMostPeople) together += 0.05;
    }
    EXPECT_GT(together, 10.0);
    EXPECT_TRUE(PlanForPeople(0).walkers.empty());
}

TEST(PeopleScene, TheTruthCountsThoseWhoseMiddleIsInView) {
    PeopleScene scene(PlanForPeople(2), 0.25);
    size_t most = 0;
    for (int frame = 0; frame < 600; ++frame) {  // one round of the plan
        const std::vector<float> readings = scene.NextFrame();
        ASSERT_EQ(readings.size(), 768u);
        if (frame < 20) {
            ASSERT_EQ(scene.TrueCount(), 0u) << "nobody before 5 s";
        }
        most = std::max(most, scene.TrueCount());
    }
    EXPECT_EQ(most, 2u);
    EXPECT_EQ(scene.TrueCount(), 0u) << "everybody left by the end of the round";
}

// Served on a pseudo-terminal, each frame's truth is written as the frame goes out; at --fps 0
// the scene's clock runs at 8 frames a second, so the first person comes in at frame 48.
TEST(HeatmapSim, PeopleComeWithTheirTruth) {
    testing_support::TempDir dir;
    const std::string truthPath = dir.path() + "/truth";
    ChildProcess sim(
        {HEATMAP_SIM_PATH, "--fps", "0", "--frames", "60", "--people", "1", "--truth", truthPath});
    ASSERT_TRUE(sim.WaitForLines(1, 5s));
    const std::string slave = sim.Out().substr(0, sim.Out().find('\n'));
    std::ostringstream out;
    RunViewer(slave, out, 60);
    EXPECT_EQ(sim.ExitCode(5s), 0) << LastLines(sim.Err());
    std::ifstream in(truthPath);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "frame,people");
    for (int frame = 1; frame <= 60; ++frame) {
        ASSERT_TRUE(std::getline(in, line)) << "frame " << frame;
        EXPECT_EQ(line, std::to_string(frame) + (frame < 48 ? ",0" : ",1"));
    }
    EXPECT_FALSE(std::getline(in, line)) << line;
}

// The truth takes its name with the first frame served: a scene stopped before leaves the file
// that was there as it was, and nothing beside it.
TEST(HeatmapSim, ASceneThatServedNothingLeavesTheOldTruth) {
    testing_support::TempDir dir;
    const std::string truthPath = dir.path() + "/truth";
    testing_support::WriteFile(truthPath, "frame,people\n1,3\n");
    ChildProcess sim({HEATMAP_SIM_PATH, "--people", "1", "--truth", truthPath});
    ASSERT_TRUE(sim.WaitForLines(1, 5s));
    sim.Signal(SIGTERM);
    EXPECT_EQ(sim.ExitCode(5s), 0) << LastLines(sim.Err());
    EXPECT_EQ(testing_support::ReadFile(truthPath), "frame,people\n1,3\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

namespace {

std::string SlaveOf(ChildProcess& sim) {
    return sim.WaitForLines(1, 5s) ? sim.Out().substr(0, sim.Out().find('\n')) : "";
}

// Draws frames from the simulator in the background, for at most 10 s: a simulator that
// blocks is ended, so that the drawing ends too.
bool DrawnInTime(ChildProcess& sim, const std::string& slave, uint64_t frames) {
    auto drawn = std::async(std::launch::async, [&] {
        std::ostringstream out;
        RunViewer(slave, out, frames);
    });
    if (drawn.wait_for(10s) == std::future_status::ready) return true;
    sim.Kill();
    drawn.wait();
    return false;
}

// For an inChild step: the program runs as nobody.
void AsNobody() {
    if (setgid(65534) != 0 || setuid(65534) != 0) testing_support::ChildFailed("setuid");
}

}  // namespace

// While one simulator writes a truth file, a second on the same name is refused, before its
// first frame and after; the file keeps the mode of the one it replaced; and a file this user
// may not write is refused and left as it was.
TEST(HeatmapSim, TheTruthFileIsLockedKeepsItsModeAndMustBeWritable) {
    testing_support::TempDir dir;
    const std::string truth = dir.path() + "/truth";
    testing_support::WriteFile(truth, "old\n");
    ASSERT_EQ(chmod(truth.c_str(), 0604), 0);
    ChildProcess first({HEATMAP_SIM_PATH, "--fps", "0", "--people", "1", "--truth", truth});
    const std::string slave = SlaveOf(first);
    ASSERT_FALSE(slave.empty()) << LastLines(first.Err());
    const std::string refused =
        "heatmap-sim: another heatmap-sim is writing the true counts to " + truth + "\n";
    for (const uint64_t frames : {0, 3}) {
        if (frames > 0) {
            ASSERT_TRUE(DrawnInTime(first, slave, frames));
        }
        const auto second =
            testing_support::RunProgram({HEATMAP_SIM_PATH, "--people", "1", "--truth", truth}, 10s);
        EXPECT_EQ(second.status, 1) << frames;
        EXPECT_TRUE(PrintedExactly(second.err, refused)) << frames;
    }
    first.Signal(SIGTERM);
    EXPECT_EQ(first.ExitCode(5s), 0) << LastLines(first.Err());
    struct stat info {};
    ASSERT_EQ(stat(truth.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(testing_support::ReadFile(truth).rfind("frame,people\n1,0\n2,0\n3,0\n", 0), 0u);

    // As root every file can be written: the test then runs the simulator as nobody.
    const bool root = geteuid() == 0;
    testing_support::WriteFile(truth, "kept\n");
    ASSERT_EQ(chmod(truth.c_str(), root ? 0644 : 0444), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    // nobody may not reach the build tree (a clone in root's home, mode 0700): a copy of the
    // program where nobody may.
    std::string program = HEATMAP_SIM_PATH;
    if (root) {
        program = dir.path() + "/heatmap-sim";
        std::filesystem::copy_file(HEATMAP_SIM_PATH, program);
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    }
    ChildProcess unwritable({program, "--people", "1", "--truth", truth},
                            root ? AsNobody : std::function<void()>());
    EXPECT_EQ(unwritable.ExitCode(10s), 1);
    EXPECT_TRUE(PrintedExactly(unwritable.Err(), "heatmap-sim: cannot write the true counts to " +
                                                     truth + ": Permission denied\n"));
    EXPECT_EQ(testing_support::ReadFile(truth), "kept\n");
}

// A FIFO is written into as a stream that never holds up the sensor: while nobody reads it
// the lines are dropped, and said so; a reader that comes gets the header and what follows.
TEST(HeatmapSim, ATruthFifoNeverHoldsUpTheSensor) {
    testing_support::TempDir dir;
    const std::string fifo = dir.path() + "/truth";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess sim(
        {HEATMAP_SIM_PATH, "--fps", "0", "--frames", "30", "--people", "1", "--truth", fifo});
    const std::string slave = SlaveOf(sim);
    ASSERT_FALSE(slave.empty()) << LastLines(sim.Err());
    ASSERT_TRUE(DrawnInTime(sim, slave, 20)) << "the simulator waited for a reader";
    const UniqueFd reader(open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(DrawnInTime(sim, slave, 10));
    EXPECT_EQ(sim.ExitCode(5s), 0) << LastLines(sim.Err());
    char bytes[4096];
    const ssize_t n = read(reader.get(), bytes, sizeof bytes);
    std::string expected = "frame,people\n";
    for (int frame = 21; frame <= 30; ++frame)
        expected += std::to_string(frame) + ",0\n";
    EXPECT_TRUE(
        PrintedExactly(std::string(bytes, static_cast<size_t>(std::max<ssize_t>(n, 0))), expected));
    EXPECT_TRUE(PrintedExactly(
        sim.Err(), "heatmap-sim: " + fifo +
                       " takes the true counts slower than they come, or nobody reads it: lines "
                       "are dropped\nheatmap-sim: 20 lines of the true counts were dropped at " +
                       fifo + "\n"));
}

namespace {

// Two sequences of a file of paths: frames half a second apart, people as [x, y] in pixels.
constexpr const char* kPaths =
    R"({"frame_seconds":0.5,"sequences":{)"
    R"("first":[[[16.5,12.5]]],)"
    R"("second":[[[5.5,6.5]],[[5.5,6.5],[20.5,6.5]],[[5.6,6.5],[20.5,6.4]],[]]}})";

std::vector<std::string> TruthLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

// At --fps 0 the scene runs at 8 frames a second: four frames to each labelled one, and the
// sequence of four labelled frames over again after 16.
TEST(HeatmapSim, PathsPlayTheirPeopleAtTheirPaceWithTheirTruth) {
    testing_support::TempDir dir;
    const std::string paths = dir.path() + "/paths.json", truth = dir.path() + "/truth";
    testing_support::WriteFile(paths, kPaths);
    ChildProcess sim({HEATMAP_SIM_PATH, "--fps", "0", "--frames", "20", "--paths",
                      paths + ":second", "--truth", truth});
    ASSERT_TRUE(sim.WaitForLines(1, 5s));
    std::ostringstream out;
    RunViewer(sim.Out().substr(0, sim.Out().find('\n')), out, 20);
    EXPECT_EQ(sim.ExitCode(5s), 0) << LastLines(sim.Err());
    const std::vector<std::string> lines = TruthLines(truth);
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[0], "frame,people");
    const size_t counts[] = {1, 2, 2, 0};
    for (size_t frame = 1; frame <= 20; ++frame)
        EXPECT_EQ(lines[frame],
                  std::to_string(frame) + "," + std::to_string(counts[(frame - 1) / 4 % 4]));
}

// The door scene's truth has the running totals: four come in, one turns back, four go out.
TEST(PeopleScene, TheDoorScenesTruthCountsWhoCameInAndWentOut) {
    PeopleScene scene(DoorPlan(), 0.25);
    size_t entered = 0, left = 0;
    for (int frame = 0; frame < 115 * 4; ++frame) {
        scene.NextFrame();
        ASSERT_GE(scene.Entered(), entered);
        ASSERT_GE(scene.Left(), left);
        ASSERT_LE(scene.Left(), scene.Entered());
        entered = scene.Entered(), left = scene.Left();
    }
    EXPECT_EQ(entered, 4u);
    EXPECT_EQ(left, 4u);
    EXPECT_EQ(scene.TrueCount(), 0u);
}

TEST(HeatmapSim, RefusesPathsItCannotPlay) {
    testing_support::TempDir dir;
    const std::string paths = dir.path() + "/paths.json";
    testing_support::WriteFile(paths, kPaths);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string error;
    } cases[] = {
        {{"--paths", paths + ":third"},
         1,
         "heatmap-sim: the paths " + paths + " hold no sequence third (they hold first, second)\n"},
        {{"--paths", dir.path() + "/none.json"},
         1,
         "heatmap-sim: cannot read the paths " + dir.path() + "/none.json\n"},
        {{"--truth", dir.path() + "/truth"},
         2,
         "heatmap-sim: --truth: wants --people, --paths or --door-scene (try --help)\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{HEATMAP_SIM_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const testing_support::Ran ran = testing_support::RunProgram(argv, 5s);
        EXPECT_EQ(ran.status, c.status) << c.args[0];
        EXPECT_TRUE(PrintedExactly(ran.err, c.error));
    }
}
