// A frame's JSON, as the page and the broker carry it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/FrameJsonFields.hpp"
#include "tests/support/FrameOf.hpp"
#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/FrameJson.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ReadingsOf;

namespace {

// Stamps a fixed time on the frame from the support helper, so the "time" text in the JSON can be
// compared to the millisecond.
Frame FrameOf(std::vector<float> readings, uint64_t number = 1, Rotation rotation = Rotation::R0) {
    Frame frame = testing_support::FrameOf(std::move(readings), number, rotation);
    frame.time = testing_support::kTimeWithMilliseconds;
    return frame;
}

// Compares bytes, because == calls -0 and 0 equal and would hide a lost sign. Any two NaNs pass,
// since null in the JSON carries no NaN bits.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

}  // namespace

TEST(FrameJson, WritesTheFrameAsDrawn) {
    std::vector<float> readings(768, 20.0f);
    readings[0] = 0.1f;
    readings[1] = std::numeric_limits<float>::quiet_NaN();
    readings[767] = 37.5f;
    const std::string json = FrameJson(FrameOf(readings, 7));
    // Floats are expected in their shortest text: 0.1 rather than 0.100000001, and 20 without a
    // decimal point.
    const std::string head =
        "{\"frame\":7,\"time\":\"2026-12-23T04:26:40.123Z\",\"rows\":24,\"cols\":32,"
        "\"readings\":[0.1,null,20,20,";
    EXPECT_EQ(json.substr(0, head.size()), head);
    // The NaN in cell 1 must not reach min or max. The text sought stops before the mean's digits,
    // so they are not checked here.
    EXPECT_NE(json.find("],\"min\":0.1,\"max\":37.5,\"mean\":"), std::string::npos) << json;
    EXPECT_EQ(json.back(), '}');
    EXPECT_EQ(json.find('\n'), std::string::npos) << "one line, for the event stream";
}

TEST(FrameJson, NumbersReadBackAsTheSameFloats) {
    const float samples[] = {0.1f,
                             -0.0f,
                             23.456789f,
                             1e-45f,
                             std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::max(),
                             -std::numeric_limits<float>::max(),
                             36.999999f,
                             1.0f / 3.0f,
                             std::nextafter(20.0f, 21.0f)};
    std::vector<float> readings;
    // Every seventh reading is a sample unchanged, the others are multiplied by 1.000001. As 7 and
    // 10 share no factor, each of the ten samples also occurs unchanged: the largest float becomes
    // infinite at i = 5 and stays itself at i = 35.
    for (size_t i = 0; i < 768; ++i)
        readings.push_back(samples[i % std::size(samples)] * (i % 7 == 0 ? 1.0f : 1.000001f));
    const std::vector<float> back = ReadingsOf(FrameJson(FrameOf(readings)));
    ASSERT_EQ(back.size(), readings.size());
    for (size_t i = 0; i < readings.size(); ++i) {
        // The largest floats made larger are infinite: written null, read back as no reading.
        const float expected = std::isinf(readings[i]) ? std::nanf("") : readings[i];
        EXPECT_TRUE(SameBits(back[i], expected)) << i << ": " << readings[i];
    }
}

TEST(FrameJson, OddReadingsStayValidJson) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> readings(768, std::nanf(""));
    // Cells 3 and 4 lie within the six nulls looked for below, and with no finite reading left the
    // figures are null too.
    readings[3] = inf;
    readings[4] = -inf;
    const std::string json = FrameJson(FrameOf(readings));
    // JSON has no infinity: an infinite reading is no reading, as in the broker's state.
    EXPECT_NE(json.find("[null,null,null,null,null,null,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"min\":null,\"max\":null,\"mean\":null}"), std::string::npos);
    const std::string empty = FrameJson(FrameOf({}));
    EXPECT_NE(empty.find("\"min\":null,\"max\":null,\"mean\":null}"), std::string::npos);
}

TEST(FrameJson, RotatedFramesSwapRowsAndColumns) {
    std::vector<float> readings(768);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = static_cast<float>(i);
    const std::string json = FrameJson(FrameOf(readings, 1, Rotation::R90));
    EXPECT_NE(json.find("\"rows\":32,\"cols\":24,"), std::string::npos);
    // Turned clockwise, the first row shown is the sensor's first column, bottom up.
    const std::vector<float> back = ReadingsOf(json);
    // Each reading is its own index, so 736 = 23 * 32 names sensor row 23, column 0. The next cell
    // is one sensor row up, 704, and cell 23 ends the shown row at sensor row 0.
    EXPECT_EQ(back[0], 736.0f);
    EXPECT_EQ(back[1], 704.0f);
    EXPECT_EQ(back[23], 0.0f);
}

TEST(FrameJson, FiguresSkipCellsWithoutReadings) {
    std::vector<float> readings(768, std::nanf(""));
    readings[10] = 30.0f;
    readings[20] = 31.0f;
    readings[30] = 31.0f;
    readings[40] = 20.0f;
    const FrameStats stats = StatsOf(FrameOf(readings).grid);
    EXPECT_EQ(stats.count, 4u);
    EXPECT_EQ(stats.min, 20.0f);
    EXPECT_EQ(stats.max, 31.0f);
    // (20 + 30 + 31 + 31) / 4 = 28: the repeated 31 counts twice, and the 764 NaN cells count in
    // neither sum nor divisor. These values are exact in a float, so plain equality holds.
    EXPECT_EQ(stats.mean, 28.0f);
}
