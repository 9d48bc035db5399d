// The fleet's model: which topics are a sensor's, what a published frame is, what a sensor
// shows, and what the intake lets through.
#include <gtest/gtest.h>

#include "fleet/Fleet.hpp"
#include "fleet/FleetCsv.hpp"
#include "fleet/FleetIntake.hpp"
#include "fleet/SensorTopic.hpp"
#include "fleet/tiles/TileLayout.hpp"
#include "fleet/tiles/TileTitle.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/Lines.hpp"
#include "tests/support/TempDir.hpp"

using namespace vz::heatmap;
using namespace std::chrono_literals;

namespace {

// A published frame of rows x cols readings, all value but the last (hottest).
std::string FramePayload(size_t rows, size_t cols, float value = 21.5f,
                         const std::string& more = "") {
    std::string json =
        "{\"frame\":7,\"time\":\"2027-01-03T10:00:00.250Z\",\"rows\":" + std::to_string(rows) +
        ",\"cols\":" + std::to_string(cols) + ",\"readings\":[";
    for (size_t i = 0; i < rows * cols; ++i)
        json += (i > 0 ? "," : "") + std::to_string(i + 1 == rows * cols ? 33.0f : value);
    return json + "]" + more + "}";
}

const auto kStart = std::chrono::steady_clock::time_point{} + 1000s;
const auto kWall = std::chrono::system_clock::time_point{};

}  // namespace

TEST(SensorTopic, NamesOfOneOrMoreLevelsBetweenThePrefixAndThePart) {
    struct Case {
        std::string topic;
        std::optional<std::string> name;
        SensorPart part;
    };
    const Case cases[] = {
        {"b/kitchen/frame", "kitchen", SensorPart::FRAME},
        {"b/host1/ttyACM0/state", "host1/ttyACM0", SensorPart::STATE},
        {"b/x/availability", "x", SensorPart::AVAILABILITY},
        {"b/frame", std::nullopt, SensorPart::FRAME},
        {"b//frame", std::nullopt, SensorPart::FRAME},
        {"b/a//c/frame", std::nullopt, SensorPart::FRAME},
        {"b/kitchen/image", std::nullopt, SensorPart::FRAME},
        {"b/kitchen/frameX", std::nullopt, SensorPart::FRAME},
        {"bb/kitchen/frame", std::nullopt, SensorPart::FRAME},
        {"other/kitchen/frame", std::nullopt, SensorPart::FRAME},
    };
    for (const Case& c : cases) {
        const auto topic = SensorTopicOf("b", c.topic);
        ASSERT_EQ(topic.has_value(), c.name.has_value()) << c.topic;
        if (!topic) continue;
        EXPECT_EQ(topic->name, *c.name) << c.topic;
        EXPECT_EQ(topic->part, c.part) << c.topic;
    }
}

TEST(Fleet, TakesFramesOfBothShapesAndCountsBadOnesOnTheirSensorAlone) {
    Fleet fleet(64);
    ASSERT_NE(fleet.TakeFrame("upright", FramePayload(24, 32), kStart, kWall), nullptr);
    const FleetSensor* turned = fleet.TakeFrame(
        "turned", FramePayload(32, 24, 22, ",\"people\":2,\"occupied\":true"), kStart, kWall);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->frame->grid.rows, 32u);
    EXPECT_EQ(turned->frame->grid.columns, 24u);
    EXPECT_EQ(turned->frame->number, 7u);
    EXPECT_EQ(PeopleOf(*turned), std::optional<size_t>(2));
    for (const std::string& bad : {FramePayload(24, 24), FramePayload(32, 32), std::string("[1]"),
                                   FramePayload(24, 32, 400), std::string("{")}) {
        EXPECT_EQ(fleet.TakeFrame("upright", bad, kStart, kWall), nullptr) << bad.substr(0, 60);
    }
    EXPECT_EQ(fleet.TakeFrame("upright", std::nullopt, kStart, kWall), nullptr);
    EXPECT_EQ(fleet.Find("upright")->bad, 6u);
    EXPECT_EQ(fleet.Find("upright")->taken, 1u);
    EXPECT_EQ(fleet.Find("turned")->bad, 0u);
    EXPECT_EQ(fleet.Find("upright")->frame->grid.at(23, 31), 33.0f) << "the last good frame stays";
}

TEST(Fleet, SensorsComeInNameOrderWithFramesOrStateAndGoQuietWhenOfflineOrSilent) {
    Fleet fleet(2);
    fleet.TakeAvailability("b", std::string("offline"));
    fleet.TakeAvailability("ghost", std::string("offline"));
    EXPECT_EQ(fleet.size(), 0u) << "availability alone makes no sensor";
    fleet.TakeState("b", std::string("{\"frame\":3,\"max\":30.5,\"people\":1,\"occupied\":true}"),
                    kStart);
    fleet.TakeFrame("a", FramePayload(24, 32), kStart, kWall);
    fleet.TakeFrame("c", FramePayload(24, 32), kStart, kWall);
    ASSERT_EQ(fleet.size(), 2u) << "no room for a third";
    EXPECT_EQ(fleet.Sensors()[0]->name, "a");
    EXPECT_EQ(fleet.Sensors()[1]->name, "b");
    const FleetSensor& b = *fleet.Find("b");
    EXPECT_EQ(TileTitle(b, kStart), "b  max 30.5  people 1  offline");
    fleet.TakeAvailability("b", std::string("online"));
    EXPECT_EQ(TileTitle(b, kStart + 2s), "b  max 30.5  people 1");
    EXPECT_EQ(TileTitle(b, kStart + 4s), "b  max 30.5  people 1  no frame for 4 s");
    EXPECT_EQ(fleet.Online(kStart + 2s), 2u);
    EXPECT_EQ(fleet.People(kStart + 2s), 1u);
    EXPECT_EQ(fleet.Online(kStart + 3s), 0u);
    EXPECT_EQ(FleetStatusLine(fleet, kStart + 3s, ""), "sensors 2  online 0  people 0");
}

TEST(FleetIntake, CapsEachSensorsFramesAndIgnoresSensorsBeyondTheLimitSayingSoOnce) {
    std::vector<std::string> told;
    FleetIntake intake(IntakeLimits{2, 10},
                       [&told](const std::string& line) { told.push_back(line); });
    // A flood of 1,000 frames in one second from one sensor, and a steady one from another.
    for (int i = 0; i < 1000; ++i)
        intake.Offer({"flood", SensorPart::FRAME}, std::string("x"), kStart + i * 1ms);
    for (int i = 0; i < 10; ++i)
        intake.Offer({"steady", SensorPart::FRAME}, std::string("x"), kStart + i * 100ms);
    // The third's name, from a peer, is told as it may stand before a terminal.
    for (const char* name : {"th\x1b[2Jird\x9b", "fourth"})
        intake.Offer({name, SensorPart::STATE}, std::string("{}"), kStart);
    intake.Offer({"th\x1b[2Jird\x9b", SensorPart::AVAILABILITY}, std::string("online"), kStart);
    size_t flood = 0, steady = 0, others = 0;
    for (const SensorMessage& message : intake.Take(0ms)) {
        flood += message.topic.name == "flood";
        steady += message.topic.name == "steady";
        others += message.topic.name != "flood" && message.topic.name != "steady";
    }
    EXPECT_GE(flood, 10u);
    EXPECT_LE(flood, 12u);
    EXPECT_EQ(intake.DroppedOf("flood"), 1000 - flood);
    EXPECT_EQ(steady, 10u) << "a sensor at half the cap loses nothing";
    EXPECT_EQ(others, 1u) << "only the availability, which the viewer keeps for later";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
              "more than 2 sensors; th\uFFFD[2Jird\uFFFD and any others after it are not viewed "
              "(--max-sensors)");
}

TEST(TileLayout, TheLargestPicturesKeepTheirShape) {
    struct Case {
        size_t count, columns, rows;
        TileShapes shapes;
        TileCells cells;
        size_t tileColumns, pictureWidth, pictureHeight;
    };
    const Case cases[] = {
        // 160 x 48: 47 rows for tiles. One tile: 4k <= 159, 3k <= 2 * 46: k = 30.
        {1, 160, 48, {true, false}, TileCells::HALF_BLOCKS, 1, 120, 90},
        // Six in 160 x 48: three across (53 wide, 23 high: k = min(13, 14)) beats two or six.
        {6, 160, 48, {true, false}, TileCells::HALF_BLOCKS, 3, 52, 39},
        // 80 x 24, five with a turned one: the turned pictures bound the size (three across,
        // 26 x 10 for each picture: k = min(26 / 3, 20 / 4) = 5 against 3 for five across).
        {5, 80, 24, {true, true}, TileCells::HALF_BLOCKS, 3, 15, 20},
        // Fifty in 160 x 48, far too many rows for one column: nine across and six down (tiles
        // of 17 x 7, k = 4) beat ten across and five down (16 x 9, k = 3).
        {50, 160, 48, {true, false}, TileCells::HALF_BLOCKS, 9, 16, 12},
        // Shade glyphs are never larger than the sensor's 32 x 24.
        {1, 200, 60, {true, false}, TileCells::GLYPHS, 1, 32, 24},
    };
    for (const Case& c : cases) {
        const TileLayout layout = LayTiles(c.count, c.shapes, c.columns, c.rows, c.cells);
        EXPECT_EQ(layout.columns, c.tileColumns) << c.count << " in " << c.columns;
        EXPECT_LE(layout.columns * layout.width, c.columns + 1);
        EXPECT_LE(layout.rows * layout.height, c.rows - 1);
        const TilePicture picture =
            PictureIn(layout, c.shapes.turned && !c.shapes.upright, c.cells);
        const bool turned = c.shapes.turned && c.shapes.upright;
        const TilePicture shown = turned ? PictureIn(layout, true, c.cells) : picture;
        EXPECT_EQ(shown.pixelWidth, c.pictureWidth) << c.count << " in " << c.columns;
        EXPECT_EQ(shown.pixelHeight, c.pictureHeight) << c.count << " in " << c.columns;
        EXPECT_LE(shown.columns, layout.width - 1);
        EXPECT_LE(shown.rows, layout.height - 1);
    }
}

// The fleet's numbers go to a file as one sensor's do: a last line that a full disk cut off is
// ended before the next, and the header is not written twice.
TEST(FleetCsv, ACutLastLineIsEndedFirst) {
    testing_support::TempDir dir;
    FleetSensor sensor;
    sensor.name = "kitchen";
    sensor.frame = testing_support::TakenAtSomeTime(testing_support::KnownFrame(0, 1));
    const Fleet fleet(4);
    FleetCsv(dir / "cut.csv").Show(fleet, sensor);
    const std::string whole = testing_support::ReadFile(dir / "cut.csv");
    testing_support::WriteFile(dir / "cut.csv", whole.substr(0, whole.size() - 100));
    FleetCsv(dir / "cut.csv").Show(fleet, sensor);
    const std::vector<std::string> lines =
        testing_support::Lines(testing_support::ReadFile(dir / "cut.csv"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], FleetCsvHeader());
    EXPECT_EQ(lines[2], testing_support::Lines(whole)[1]) << "the next row on a line of its own";
}
