// The detector on small synthetic scenes: a noisy room, warm discs of a person's size that
// walk along paths, flashes and objects switched on, each with the count it must give.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "detect/Detector.hpp"
#include "sim/PeoplePlan.hpp"

using namespace vz::heatmap;

namespace {

constexpr double kFps = 8;

// Where a warm body is at a time: straight lines between the points, as the simulator's
// people walk; absent outside them.
using Path = std::vector<Waypoint>;

// Something warm in view from `from` to `to`: a body along a path, or a fixed block.
struct Warmth {
    Path path;  // a body of a person's size, warmer by degrees at its middle
    float degrees = 9;
    float head = 0;  // a head warmer than the shoulders by this much
    int blockRow = -1, blockCol = -1, blockSize = 0;  // or a block, from `from` to `to`
    double from = 0, to = 1e9;
};

float WarmthAt(const Warmth& w, double t, int r, int c) {
    if (t < w.from || t > w.to) return 0;
    if (w.blockSize > 0) {
        const bool inside = r >= w.blockRow && r < w.blockRow + w.blockSize && c >= w.blockCol &&
                            c < w.blockCol + w.blockSize;
        return inside ? w.degrees : 0;
    }
    double row = 0, col = 0;
    if (!PositionOnPath(w.path, t, row, col)) return 0;
    // A disc of about 1.3 cells' radius with a soft edge: a person from a ceiling.
    const double distance = std::hypot(r - row, c - col);
    return static_cast<float>(w.degrees / (1 + std::exp((distance - 1.3) / 0.35)) +
                              w.head * std::exp(-distance * distance / (2 * 0.6 * 0.6)));
}

Grid SceneFrame(const std::vector<Warmth>& scene, double t, std::mt19937& random) {
    std::normal_distribution<float> noise(0.0f, 0.25f);
    Grid grid;
    grid.cells.resize(grid.rows * grid.columns);
    for (size_t r = 0; r < grid.rows; ++r) {
        for (size_t c = 0; c < grid.columns; ++c) {
            // The nearer body hides what is behind it: the warmest one counts.
            float warmth = 0;
            for (const Warmth& w : scene)
                warmth = std::max(warmth, WarmthAt(w, t, int(r), int(c)));
            const float room = 20.0f + 0.1f * static_cast<float>(c);
            grid.cells[r * grid.columns + c] = room + warmth + noise(random);
        }
    }
    return grid;
}

// Over [from, to] seconds every frame must count this many people.
struct Expect {
    double from, to;
    size_t people;
};

struct Case {
    std::string name;
    double seconds;
    std::vector<Warmth> scene;
    std::vector<Expect> expects;
    double fps = kFps;
};

Warmth Body(Path path) {
    Warmth w;
    w.path = std::move(path);
    return w;
}

Warmth Block(int row, int col, double from) {
    Warmth w;
    w.blockRow = row, w.blockCol = col, w.blockSize = 3, w.degrees = 8, w.from = from;
    return w;
}

// The seat a person sat on, warm after they got up at `from`.
Warmth WarmSeat(double from) {
    Warmth w = Block(11, 15, from);
    w.degrees = 3;
    return w;
}

Warmth Flash(double at) {
    // At the edge, where a person could have come in: only its shortness tells it apart.
    Warmth w = Block(8, 0, at);
    w.to = at + 0.5 / kFps;  // one frame
    return w;
}

// Seated at (row, col) from the first frame, shifting by 0.3 of a cell now and then.
Warmth SeatedFromStart(double row, double col, double seconds) {
    Path path{{0, row, col}};
    for (double t = 37; t < seconds; t += 61) {
        path.push_back({t - 0.5, row, path.back().col});
        path.push_back({t, row, path.back().col == col ? col + 0.3 : col});
    }
    path.push_back({seconds, row, path.back().col});
    Warmth w = Body(std::move(path));
    w.head = 2;
    return w;
}

// A monitor's top or a computer: flat, a few degrees over the room.
Warmth Machine(int row, int col, double from, float degrees) {
    Warmth w = Block(row, col, from);
    w.degrees = degrees;
    return w;
}

// Sits at (12, 16) from 10 s to the end, shifting by 0.3 of a cell every 45 s.
Path SittingStill(double seconds) {
    Path path{{5, 12, -3}, {10, 12, 16}};
    for (double t = 55; t < seconds; t += 45) {
        const double col = path.back().col == 16 ? 16.3 : 16;
        path.push_back({t - 0.5, 12, path.back().col});
        path.push_back({t, 12, col});
    }
    path.push_back({seconds, 12, path.back().col});
    return path;
}

std::vector<Case> Cases() {
    return {
        {"noise only", 120, {}, {{0, 120, 0}}},
        {"a one-frame flash", 60, {Flash(20.0)}, {{0, 60, 0}}},
        {"one blob walks in, stays, leaves",
         80,
         {Body({{5, 12, -3}, {10, 12, 12}, {40, 12, 12}, {45, 12, 35}})},
         {{0, 5, 0}, {8, 40, 1}, {47, 80, 0}}},
        // Their warm cells touch along row 12, their centres 3.5 cells apart.
        {"two touching blobs walk in side by side",
         60,
         {Body({{5, 10.25, -3}, {10, 10.25, 12}, {60, 10.25, 12}}),
          Body({{5, 13.75, -3}, {10, 13.75, 12}, {60, 13.75, 12}})},
         {{0, 5, 0}, {9, 60, 2}}},
        {"a hot object switched on inside the view", 200, {Block(11, 15, 20)}, {{0, 200, 0}}},
        {"a hot object switched on at the edge", 200, {Block(11, 0, 20)}, {{0, 200, 0}}},
        // At one frame a second the seat is nearer the last place than the person walking off;
        // it is no person 15 s after they got up.
        {"a person gets up and leaves a warm seat behind",
         120,
         {Body({{5, 12, -3}, {15, 12, 16}, {60, 12, 16}, {62, 12, 22}, {90, 12, 22}}),
          WarmSeat(60)},
         {{20, 60, 1}, {75, 90, 1}},
         1},
        {"a person sits still for twelve minutes", 720, {Body(SittingStill(720))}, {{9, 720, 1}}},
        {"a person sits without stirring at all for thirty minutes",
         1810,
         {Body({{5, 12, -3}, {10, 12, 16}, {1810, 12, 16}})},
         {{9, 1810, 1}},
         1},
        // Nobody walks in: the room is learnt around them, the machine taken for part of it.
        {"two seated from the start beside a warm machine",
         300,
         {SeatedFromStart(6, 6, 300), SeatedFromStart(16, 24, 300), Machine(3, 20, 0, 6)},
         {{1, 300, 2}}},
        {"a monitor switched on beside a sitter",
         300,
         {SeatedFromStart(12, 16, 300), Machine(14, 15, 60, 4)},
         {{1, 300, 1}}},
        {"two neighbours 2.5 cells apart",
         120,
         {SeatedFromStart(10, 14, 120), SeatedFromStart(12.5, 14, 120)},
         {{1, 120, 2}}},
    };
}

// Where the detector found them, for a failure's message.
std::string Where(const Detection& d) {
    std::string where;
    for (const Person& p : d.persons)
        where += " (" + std::to_string(p.row) + ", " + std::to_string(p.col) + ")";
    return where;
}

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class DetectScenes : public ::testing::TestWithParam<Case> {};

TEST_P(DetectScenes, CountsThePeopleInEveryFrame) {
    const Case& c = GetParam();
    Detector detector{DetectSettings{}};
    std::mt19937 random(7);
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50);
    for (int frame = 0; frame < int(c.seconds * c.fps); ++frame) {
        const double t = frame / c.fps;
        const auto time = start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                      std::chrono::duration<double>(t));
        const Detection d = detector.Next(SceneFrame(c.scene, t, random), time);
        ASSERT_EQ(d.people, d.persons.size());
        if (d.people > 0) {
            ASSERT_TRUE(d.occupied) << "at " << t << " s";
        }
        for (const Expect& e : c.expects) {
            if (t >= e.from && t <= e.to) {
                ASSERT_EQ(d.people, e.people) << "at " << t << " s" << Where(d);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Detector, DetectScenes, ::testing::ValuesIn(Cases()),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace

namespace {

// People at a door: the totals of who came in and went out through it at the end.
struct DoorCase {
    std::string name;
    DoorEdge door;
    std::vector<Path> walkers;
    size_t entered, left;
};

// Rows above -0.5 lie beyond the top edge, those below 23.5 beyond the bottom one.
std::vector<DoorCase> DoorCases() {
    const Path in{{0, -3, 16}, {4, 8, 16}, {20, 8, 16}};
    return {
        {"in", DoorEdge::TOP, {in}, 1, 0},
        {"out, seated from the start",
         DoorEdge::TOP,
         {{{0, 8, 16}, {10, 8, 16}, {14, -3, 16}}},
         0,
         1},
        {"to the door and back",
         DoorEdge::TOP,
         {{{0, -3, 16}, {2, 1, 16}, {4, 1, 16}, {6, -3, 16}}},
         0,
         0},
        {"in and straight out",
         DoorEdge::TOP,
         {{{0, -3, 16}, {3, 5, 16}, {3.5, 5, 16}, {6.5, -3, 16}}},
         1,
         1},
        {"a pair side by side",
         DoorEdge::TOP,
         {{{0, -3, 12}, {4, 8, 12}, {20, 8, 12}}, {{0, -3, 16}, {4, 8, 16}, {20, 8, 16}}},
         2,
         0},
        {"in over another edge", DoorEdge::LEFT, {in}, 0, 0},
        {"in at the bottom", DoorEdge::BOTTOM, {{{0, 27, 10}, {4, 15, 10}, {20, 15, 10}}}, 1, 0},
    };
}

class DoorScenes : public ::testing::TestWithParam<DoorCase> {};

TEST_P(DoorScenes, CountWhoCameInAndWentOut) {
    const DoorCase& c = GetParam();
    DetectSettings settings;
    settings.door = c.door;
    Detector detector{settings};
    std::vector<Warmth> scene;
    for (const Path& path : c.walkers) {
        scene.push_back(Body(path));
        scene.back().head = 2;
    }
    std::mt19937 random(7);
    const auto start = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 365 * 50);
    Detection d;
    for (int frame = 0; frame < int(20 * kFps); ++frame) {
        const double t = frame / kFps;
        d = detector.Next(SceneFrame(scene, t, random),
                          start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                      std::chrono::duration<double>(t)));
        ASSERT_TRUE(d.door.has_value());
    }
    EXPECT_EQ(d.door->entered, c.entered);
    EXPECT_EQ(d.door->left, c.left);
}

INSTANTIATE_TEST_SUITE_P(Detector, DoorScenes, ::testing::ValuesIn(DoorCases()),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

// Without a door nothing of one is told.
TEST(Detector, WithoutADoorTellsNoCounts) {
    Detector detector{DetectSettings{}};
    std::mt19937 random(7);
    EXPECT_FALSE(detector.Next(SceneFrame({}, 0, random), {}).door.has_value());
}

}  // namespace
