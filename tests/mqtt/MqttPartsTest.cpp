// The broker part's pure pieces (topic prefixes, broker URLs, the payloads read and written)
// and its subscribing source against a real mosquitto.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "mqtt/BrokerStatus.hpp"
#include "mqtt/BrokerUrl.hpp"
#include "mqtt/Discovery.hpp"
#include "mqtt/FramePayload.hpp"
#include "mqtt/StateJson.hpp"
#include "mqtt/SubscribedReplies.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "tests/support/Mosquitto.hpp"
#include "viewer/keep/FrameJson.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::Mosquitto;
using testing_support::PublishWithClient;
using Clock = std::chrono::steady_clock;

namespace {

Frame FrameOf(const std::vector<float>& readings, uint64_t number = 1) {
    Frame frame;
    frame.readings = readings;
    frame.grid = Arrange(readings, Flip::NONE, Rotation::R0);
    frame.number = number;
    return frame;
}

std::vector<float> Ramp(float start) {
    std::vector<float> readings(768);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = start + 0.0371f * i;
    return readings;
}

}  // namespace

TEST(TopicPrefix, LevelsAreSanitisedAndWildcardsOrEmptyLevelsRefused) {
    EXPECT_EQ(SanitisedLevel("pi4"), "pi4");
    EXPECT_EQ(SanitisedLevel("my host.local"), "my_host_local");
    EXPECT_EQ(SanitisedLevel("a+b#c/d"), "a_b_c_d");
    EXPECT_EQ(SanitisedLevel("K\u00fcche"), "K__che");  // each byte of the UTF-8
    struct Default {
        std::string host, device, prefix;
    };
    for (const Default& c : {Default{"pi4", "/dev/ttyACM0", "tavrel/pi4/ttyACM0"},
                             Default{"lab.example", "/dev/serial/by-id/usb-Foo_Bar-if00",
                                     "tavrel/lab_example/usb-Foo_Bar-if00"},
                             Default{"", "/dev/pts/3", "tavrel/unknown/3"},
                             Default{"h", "/dev/", "tavrel/h/unknown"}}) {
        EXPECT_EQ(DefaultTopicPrefix(c.host, c.device), c.prefix) << c.host << " " << c.device;
    }
    for (const char* good : {"a", "tavrel/pi4/ttyACM0", "home/living room/cam.1"}) {
        EXPECT_FALSE(TopicPrefixComplaint(good)) << good;
    }
    EXPECT_EQ(SanitisedTopicPrefix("home/living room/cam.1"), "home/living_room/cam_1");
    for (const char* bad : {"", "/a", "a/", "a//b", "a/+/b", "a/#", "+", "#"}) {
        EXPECT_TRUE(TopicPrefixComplaint(bad)) << bad;
    }
}

TEST(BrokerUrl, SchemesPortsHostsAndPaths) {
    struct Case {
        std::string text;
        std::string host;
        uint16_t port;
        bool tls;
        std::string path;
    };
    const Case good[] = {
        {"mqtt://broker", "broker", 1883, false, ""},
        {"mqtts://broker", "broker", 8883, true, ""},
        {"mqtt://10.0.0.2:1884", "10.0.0.2", 1884, false, ""},
        {"mqtts://[::1]:8884/a/b", "::1", 8884, true, "a/b"},
        {"mqtt://[fe80::1]", "fe80::1", 1883, false, ""},
        {"mqtt://broker/tavrel/pi4/ttyACM0", "broker", 1883, false, "tavrel/pi4/ttyACM0"},
    };
    for (const Case& c : good) {
        const auto url = ParseBrokerUrl(c.text);
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->address.host, c.host) << c.text;
        EXPECT_EQ(url->address.port, c.port) << c.text;
        EXPECT_EQ(url->address.tls, c.tls) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
    }
    for (const char* bad :
         {"http://broker", "broker", "mqtt://", "mqtt://:1883", "mqtt://h:0", "mqtt://h:65536",
          "mqtt://h:x", "mqtt://h:", "mqtt://[::1", "mqtt://[::1]x", "mqtt://user@h", "MQTT://h"}) {
        EXPECT_FALSE(ParseBrokerUrl(bad)) << bad;
    }
    EXPECT_EQ(NameOf(ParseBrokerUrl("mqtt://[::1]")->address), "[::1]:1883");
    EXPECT_EQ(NameOf(ParseBrokerUrl("mqtts://b:9")->address), "b:9");
}

TEST(FramePayload, AFrameComesBackAsTheSameFloatsThroughItsJsonAndReply) {
    // Many digits, the range's ends and a tiny value: a rounding on the way would show.
    std::vector<float> readings = Ramp(15.0001f);
    readings[0] = kLowestReading;
    readings[1] = kHighestReading;
    readings[2] = 1e-7f;
    readings[3] = -0.0f;
    const std::vector<float> read = FrameReadingsOf(FrameJson(FrameOf(readings)));
    ASSERT_EQ(read.size(), 768u);
    const std::vector<float> replied = ParseReply(FormatReply(read, std::nullopt));
    ASSERT_EQ(replied.size(), 768u);
    for (size_t i = 0; i < 768; ++i) {
        EXPECT_EQ(replied[i], readings[i]) << "reading " << i;
    }
}

TEST(FramePayload, WhatIsNoFrameIsRefused) {
    const std::string good = FrameJson(FrameOf(Ramp(20)));
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string bad[] = {
        "not json",
        "[1,2,3]",
        "{\"frame\":1}",
        "{\"readings\":{}}",
        replaced("\"readings\":[", "\"readings\":[1,"),   // 769
        replaced("\"readings\":[20,", "\"readings\":["),  // 767
        replaced("\"readings\":[20,", "\"readings\":[null,"),
        replaced("\"readings\":[20,", "\"readings\":[\"20\","),
        replaced("\"readings\":[20,", "\"readings\":[NaN,"),
        replaced("\"readings\":[20,", "\"readings\":[1e999,"),
        replaced("\"readings\":[20,", "\"readings\":[-40.01,"),
        replaced("\"readings\":[20,", "\"readings\":[300.01,"),
        good.substr(0, good.size() - 1),
    };
    EXPECT_EQ(FrameReadingsOf(good).size(), 768u);
    for (const std::string& payload : bad) {
        EXPECT_THROW(FrameReadingsOf(payload), ReplyError) << payload.substr(0, 80);
    }
}

TEST(StateJson, FiguresOfTheFrameAsDrawn) {
    std::vector<float> readings(768, 21.5f);
    readings[5 * 32 + 7] = 36.25f;
    readings[100] = 18.0f;
    Frame frame = FrameOf(readings, 42);
    const json state = json::parse(StateJson(frame, 7.994));
    EXPECT_EQ(state["frame"], 42);
    EXPECT_DOUBLE_EQ(state["fps"].get<double>(), 7.99);
    EXPECT_EQ(state["min"], 18.0);
    EXPECT_EQ(state["max"], 36.25);
    EXPECT_NEAR(state["mean"].get<double>(), (21.5 * 766 + 36.25 + 18) / 768, 1e-4);
    EXPECT_EQ(state["hottest"], (json{{"row", 5}, {"col", 7}}));
    EXPECT_TRUE(state["time"].is_string());
    frame.grid.cells.assign(768, NAN);
    EXPECT_TRUE(json::parse(StateJson(frame, 0))["min"].is_null());
}

// With --detect the state carries the count and occupancy, whether or not a cell has a
// reading; without, not a byte of it.
TEST(StateJson, PeopleAndOccupiedOnlyWhenDetected) {
    struct Case {
        const char* what;
        std::optional<Detection> detection;
        bool readings;
        std::string ending;
    };
    const Case cases[] = {
        {"not detected", std::nullopt, true, "\"hottest\":{\"row\":23,\"col\":31}}"},
        {"two people", Detection{2, true, {{1, 2, 30}, {3, 4, 31}}}, true,
         "\"hottest\":{\"row\":23,\"col\":31},\"people\":2,\"occupied\":true}"},
        {"nobody, held", Detection{0, true, {}}, true,
         "{\"row\":23,\"col\":31},\"people\":0,\"occupied\":true}"},
        {"nobody", Detection{0, false, {}}, false,
         "\"hottest\":null,\"people\":0,\"occupied\":false}"},
    };
    for (const Case& c : cases) {
        Frame frame = FrameOf(Ramp(20));
        if (!c.readings) frame.grid.cells.assign(768, NAN);
        frame.detection = c.detection;
        const std::string state = StateJson(frame, 4);
        EXPECT_EQ(state.substr(state.size() - c.ending.size()), c.ending)
            << c.what << ": " << state;
        EXPECT_FALSE(json::parse(state).contains("persons")) << c.what;
    }
}

TEST(Discovery, OneDeviceWithThreeTemperaturesAndAPicture) {
    const auto configs =
        DiscoveryConfigs({"homeassistant", "tavrel/pi4/ttyACM0", "Heat map", "1.0.0"});
    ASSERT_EQ(configs.size(), 4u);
    std::set<std::string> ids;
    for (const DiscoveryConfig& config : configs) {
        const json payload = json::parse(config.payload);
        ids.insert(payload["unique_id"].get<std::string>());
        EXPECT_EQ(payload["device"]["identifiers"], json::array({"tavrel_pi4_ttyACM0"}));
        EXPECT_EQ(payload["availability_topic"], "tavrel/pi4/ttyACM0/availability");
        EXPECT_EQ(config.topic.rfind("homeassistant/", 0), 0u) << config.topic;
    }
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(configs[0].topic, "homeassistant/sensor/tavrel_pi4_ttyACM0/min/config");
    EXPECT_EQ(json::parse(configs[0].payload)["value_template"], "{{ value_json.min }}");
    EXPECT_EQ(configs[3].topic, "homeassistant/image/tavrel_pi4_ttyACM0/image/config");
}

// With the detector's figures, an occupancy binary sensor and a people count join the same
// device, read from the state; without, there are none.
TEST(Discovery, OccupancyAndPeopleCountOnlyWithTheDetector) {
    DiscoveredDevice device{"homeassistant", "tavrel/pi4/ttyACM0", "Heat map", "1.0.0"};
    EXPECT_EQ(DiscoveryConfigs(device).size(), 4u);
    device.people = true;
    const auto configs = DiscoveryConfigs(device);
    ASSERT_EQ(configs.size(), 6u);
    const json common = json::parse(configs[0].payload);
    struct Case {
        std::string topic, id, valueTemplate, field, value;
    };
    const Case cases[] = {
        {"homeassistant/binary_sensor/tavrel_pi4_ttyACM0/occupied/config",
         "tavrel_pi4_ttyACM0_occupied", "{{ 'ON' if value_json.occupied else 'OFF' }}",
         "device_class", "occupancy"},
        {"homeassistant/sensor/tavrel_pi4_ttyACM0/people/config", "tavrel_pi4_ttyACM0_people",
         "{{ value_json.people }}", "icon", "mdi:account-multiple"},
    };
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        const json config = json::parse(configs[4 + i].payload);
        EXPECT_EQ(configs[4 + i].topic, c.topic);
        EXPECT_EQ(config["unique_id"], c.id);
        EXPECT_EQ(config["state_topic"], "tavrel/pi4/ttyACM0/state") << c.id;
        EXPECT_EQ(config["value_template"], c.valueTemplate) << c.id;
        EXPECT_EQ(config[c.field], c.value) << c.id;
        EXPECT_EQ(config["device"], common["device"]) << c.id;
        EXPECT_EQ(config["availability_topic"], common["availability_topic"]) << c.id;
        EXPECT_FALSE(config.contains("unit_of_measurement")) << c.id;
    }
    EXPECT_EQ(json::parse(configs[5].payload)["state_class"], "measurement");
    EXPECT_FALSE(json::parse(configs[4].payload).contains("state_class"));
}

TEST(BrokerStatus, TheConnectionThenWhatTheSubscriberWaitsFor) {
    std::vector<std::string> printed;
    BrokerStatus status([&printed](const std::string& line) { printed.push_back(line); });
    EXPECT_EQ(status.Text(), "broker: connecting");
    status.SetConnection("broker b:1883: connected");
    EXPECT_EQ(status.Text(), "broker b:1883: connected") << "a publisher waits for no frames";
    status.ExpectFrames();
    EXPECT_EQ(status.Text(), "broker b:1883: connected; no frame yet");
    status.SetPublisherOffline(true);
    EXPECT_EQ(status.Text(), "broker b:1883: connected; the publisher is offline");
    status.SetPublisherOffline(false);
    status.SetFrameSeen();
    EXPECT_EQ(status.Text(), "broker b:1883: connected");
    EXPECT_EQ(printed, std::vector<std::string>{"broker b:1883: connected"});
}

namespace {

// Keeps every frame drawn, and ends the run after the frame whose first reading is last.
class KeptFrames : public FrameOutput {
public:
    explicit KeptFrames(float last) : last_(last) {}
    void Write(const Frame& frame) override { frames.push_back(frame); }
    bool SawLast() const { return !frames.empty() && frames.back().readings[0] == last_; }
    std::vector<Frame> frames;

private:
    float last_;
};

}  // namespace

TEST(SubscribedReplies, BadPayloadsAreCountedAndSkippedAndGoodOnesDrawn) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    SubscribeSettings settings;
    settings.broker.address = ParseBrokerUrl(broker.Url())->address;
    settings.prefix = "t/sub";
    const std::string probe = FrameJson(FrameOf(Ramp(20)));
    auto last = Clock::now();
    // Until the subscription is known to be in place, a probe every 300 ms.
    auto probing = [&] {
        if (Clock::now() - last > 300ms) {
            PublishWithClient(broker, "t/sub/frame", probe);
            last = Clock::now();
        }
        return true;
    };
    SubscribedReplies replies(settings, probing);
    std::string reply;
    ASSERT_TRUE(replies.Next(reply));
    std::string tooLarge = FrameJson(FrameOf(Ramp(21)));
    tooLarge.insert(tooLarge.size() - 1, kMaxReplyBytes + 1 - tooLarge.size(), ' ');
    std::string short767 = probe;
    short767.replace(short767.find("[20,"), 4, "[");
    std::string nan = probe;
    nan.replace(nan.find("[20,"), 4, "[NaN,");
    for (const std::string& bad : {std::string("not json"), short767, nan, tooLarge}) {
        ASSERT_TRUE(PublishWithClient(broker, "t/sub/frame", bad));
    }
    ASSERT_TRUE(PublishWithClient(broker, "t/sub/frame", FrameJson(FrameOf(Ramp(25)))));
    KeptFrames kept(25);
    LoopSettings loop;
    loop.keepGoing = true;
    loop.beforeRequest = [&kept](LoopSettings&) { return !kept.SawLast(); };
    RunFrames(replies, kept, loop);
    ASSERT_TRUE(kept.SawLast());
    EXPECT_EQ(kept.frames.back().skipped, 4u);
    EXPECT_EQ(kept.frames.back().readings, Ramp(25));
}
