// The broker part's pure pieces (topic prefixes, broker URLs, the payloads read and written)
// and its subscribing source against a real mosquitto.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>

#include "mqtt/BrokerStatus.hpp"
#include "mqtt/Discovery.hpp"
#include "mqtt/FramePayload.hpp"
#include "mqtt/IntakeCap.hpp"
#include "mqtt/PrefixTopics.hpp"
#include "mqtt/StateJson.hpp"
#include "mqtt/SubscribedReplies.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "mqtt/link/BrokerUrl.hpp"
#include "mqtt/link/IncomingCheck.hpp"
#include "tests/support/FakeBroker.hpp"
#include "tests/support/FrameOf.hpp"
#include "tests/support/Mosquitto.hpp"
#include "tests/support/Printed.hpp"
#include "viewer/frame/FrameStats.hpp"
#include "viewer/keep/FrameJson.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/reply/Readings.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::ChildProcess;
using testing_support::Mosquitto;
using testing_support::PublishWithClient;
using Clock = std::chrono::steady_clock;
using testing_support::FrameOf;
using testing_support::LastLines;

namespace {

// 768 readings, one for each cell of a sensor frame of 24 rows by 32 columns, rising by 0.0371 a
// cell. The first reading is exactly start, by which later tests recognise a frame, and the last
// is the highest: Ramp(20) runs from 20 to about 48.46, so its hottest cell is row 23, column 31.
std::vector<float> Ramp(float start) {
    std::vector<float> readings(768);
    for (size_t i = 0; i < readings.size(); ++i)
        readings[i] = start + 0.0371f * i;
    return readings;
}

}  // namespace

// Sanitising replaces what a level may not hold, while the complaint only judges a prefix and
// changes nothing. The two are checked apart because a prefix can be acceptable as typed and still
// come out different when sanitised.
TEST(TopicPrefix, LevelsAreSanitisedAndWildcardsOrEmptyLevelsRefused) {
    EXPECT_EQ(SanitisedLevel("pi4"), "pi4");
    EXPECT_EQ(SanitisedLevel("my host.local"), "my_host_local");
    EXPECT_EQ(SanitisedLevel("a+b#c/d"), "a_b_c_d");
    // One "_" for a character, whatever its bytes; a stray byte is one too.
    EXPECT_EQ(SanitisedLevel("K\u00fcche"), "K_che");
    // A prefix is sanitised level by level: the slash stays as the separator, whereas
    // SanitisedLevel turns a slash inside one level into "_".
    EXPECT_EQ(SanitisedTopicPrefix("\u00e4/\u00fc"), "_/_");
    EXPECT_EQ(SanitisedLevel("\u20ac\U0001F600x"), "__x");
    // The literal is split because a hex escape takes every hex digit that follows, so the b would
    // otherwise become part of the \xff escape. Here \xff begins no UTF-8 character and \xc3 lacks
    // its second byte, so each gives one "_".
    EXPECT_EQ(SanitisedLevel("a\xff"
                             "b\xc3"),
              "a_b_");
    // These are the first two bytes of a three-byte character, followed by a plain x. Each of the
    // two becomes its own "_", and the x must survive rather than be swallowed as the missing
    // third byte.
    EXPECT_EQ(SanitisedLevel("\xe2\x82"
                             "x"),
              "__x")
        << "a sequence cut short is its bytes";
    // A host and a device path with the prefix expected from them. The last part of the path names
    // the device, and an empty host or an empty last part becomes "unknown", so a default prefix
    // has no empty level.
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
    // A USB serial number stays from one plug-in to the next, where the device's name does not.
    EXPECT_EQ(DefaultTopicPrefix("pi4", "/dev/ttyUSB1", "A50285BI"), "tavrel/pi4/A50285BI");
    // A serial number comes from the device, so it is sanitised as one level: its slash must not
    // open a fourth level in the topic.
    EXPECT_EQ(DefaultTopicPrefix("pi4", "/dev/ttyUSB1", "a/b c"), "tavrel/pi4/a_b_c");
    // A space or a dot inside a level draws no complaint, though the sanitiser below would replace
    // both.
    for (const char* good : {"a", "tavrel/pi4/ttyACM0", "home/living room/cam.1"}) {
        EXPECT_FALSE(TopicPrefixComplaint(good)) << good;
    }
    EXPECT_EQ(SanitisedTopicPrefix("home/living room/cam.1"), "home/living_room/cam_1");
    // The slashes at the start, at the end and doubled each make an empty level. The wildcards are
    // refused both as a level among others and as the whole prefix.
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
    // Without a port the scheme decides it: 1883 for mqtt and 8883 for mqtts. An IPv6 host loses
    // its brackets, and the path is kept without its leading slash, so that it can serve as a
    // topic prefix.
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
        // Fatal, unlike the checks after it, because they dereference the result.
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->address.host, c.host) << c.text;
        EXPECT_EQ(url->address.port, c.port) << c.text;
        EXPECT_EQ(url->address.tls, c.tls) << c.text;
        EXPECT_EQ(url->path, c.path) << c.text;
    }
    // The port must be a number from 1 to 65535 and may not be left empty after its colon. A
    // bracket must be closed and followed by nothing but a port or path, a user name is refused,
    // and the scheme is matched in lower case only.
    for (const char* bad :
         {"http://broker", "broker", "mqtt://", "mqtt://:1883", "mqtt://h:0", "mqtt://h:65536",
          "mqtt://h:x", "mqtt://h:", "mqtt://[::1", "mqtt://[::1]x", "mqtt://user@h", "MQTT://h"}) {
        EXPECT_FALSE(ParseBrokerUrl(bad)) << bad;
    }
    // The way back to text: a host with colons of its own gets its brackets again, and the port is
    // written even when it came from the scheme's default. Without the brackets, ::1 and its port
    // would run together.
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
    // The whole way a reading takes: float to JSON text, back to float, then to the sensor's reply
    // text and back once more. A loss at either text form would show in the comparison below,
    // which allows no tolerance.
    const std::vector<float> read = PayloadFrameOf(FrameJson(FrameOf(readings))).readings;
    ASSERT_EQ(read.size(), 768u);
    const std::vector<float> replied = ParseReply(FormatReply(read, std::nullopt));
    ASSERT_EQ(replied.size(), 768u);
    for (size_t i = 0; i < 768; ++i) {
        EXPECT_EQ(replied[i], readings[i]) << "reading " << i;
    }
}

// A publisher turned a quarter sends 32 rows of 24: they come back in that shape, each reading
// in its cell.
TEST(FramePayload, ATurnedFrameKeepsItsRowsAndColumns) {
    Frame turned = FrameOf(Ramp(20));
    // Only the grid is turned; the readings stay in the sensor's order. The payload must therefore
    // carry the grid's cells, which is why the check below compares what was read with grid.cells
    // and not with readings.
    turned.grid = Arrange(turned.readings, Flip::NONE, Rotation::R90);
    for (const Frame& frame : {FrameOf(Ramp(20)), turned}) {
        const PayloadFrame read = PayloadFrameOf(FrameJson(frame));
        EXPECT_EQ(read.shape.rows, frame.grid.rows);
        EXPECT_EQ(read.shape.columns, frame.grid.columns);
        EXPECT_EQ(read.readings, frame.grid.cells);
    }
}

// The fleet shows each frame's number, time and people as its publisher sent them.
TEST(FramePayload, TheNumberTimeAndPeopleComeAsSent) {
    Frame frame = FrameOf(Ramp(20), 4711);
    frame.time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1799000000250));
    // Each person is a row, a column and a peak. The fractions are sums of powers of two, so the
    // exact comparisons below hold without a tolerance.
    frame.detection = Detection{2, true, {{3.5f, 7.25f, 33.5f}, {10, 20, 31}}};
    const PayloadFrame read = PayloadFrameOf(FrameJson(frame));
    EXPECT_EQ(read.number, 4711u);
    EXPECT_EQ(read.time, std::optional<std::string>("2027-01-03T18:13:20.250Z"));
    ASSERT_TRUE(read.detection);
    EXPECT_EQ(read.detection->people, 2u);
    EXPECT_TRUE(read.detection->occupied);
    ASSERT_EQ(read.detection->persons.size(), 2u);
    EXPECT_EQ(read.detection->persons[0].col, 7.25f);
    EXPECT_EQ(read.detection->persons[1].peak, 31.0f);
    // A frame that went through no detector has to come back with no detection at all, which
    // differs from a detection that found nobody.
    EXPECT_FALSE(PayloadFrameOf(FrameJson(FrameOf(Ramp(20)))).detection);
}

TEST(FramePayload, WhatIsNoFrameIsRefused) {
    const std::string good = FrameJson(FrameOf(Ramp(20)));
    // Changes the first match of from in a good payload, leaving the rest valid, so that one fault
    // is tried at a time. If from is not found, replace throws out_of_range on npos: a change in
    // how the JSON is written fails the test instead of trying an unchanged payload.
    auto replaced = [&good](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The replacements count on the first reading being written as 20. Several cases pass a
    // simpler check: 48 by 16 and -24 by -32 both multiply to 768 yet are no sensor shape, and
    // -40.01 and 300.01 lie just outside the range. The last two nest 100,000 arrays, which must
    // end in a ReplyError and not in an exhausted stack, also when they sit under a key the reader
    // does not need.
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
        replaced("\"rows\":24,", ""),
        replaced("\"cols\":32", "\"cols\":\"32\""),
        replaced("\"rows\":24", "\"rows\":32"),  // 32 x 32
        replaced("\"rows\":24,\"cols\":32", "\"rows\":48,\"cols\":16"),
        replaced("\"rows\":24,\"cols\":32", "\"rows\":-24,\"cols\":-32"),
        good.substr(0, good.size() - 1),
        good + "{}",
        replaced("\"readings\":[20,", "\"readings\":[[20],"),
        replaced("\"readings\":[20,", "\"readings\":[{},"),
        replaced("\"readings\":[", "\"readings\":{},\"x\":["),
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    // The unchanged payload has to pass first, or the refusals below would prove nothing about the
    // single change made in each.
    EXPECT_EQ(PayloadFrameOf(good).readings.size(), 768u);
    for (const std::string& payload : bad) {
        // The message shows the first 80 characters only, as some payloads are 200,000 bytes long.
        EXPECT_THROW(PayloadFrameOf(payload), ReplyError) << payload.substr(0, 80);
    }
}

TEST(StateJson, FiguresOfTheFrameAsDrawn) {
    std::vector<float> readings(768, 21.5f);
    // Index 167 in row order, which the state must give back as row 5, column 7.
    readings[5 * 32 + 7] = 36.25f;
    readings[100] = 18.0f;
    Frame frame = FrameOf(readings, 42);
    const json state = json::parse(StateJson(frame, 7.994));
    EXPECT_EQ(state["frame"], 42);
    // The rate is rounded to two decimals: 7.994 becomes 7.99.
    EXPECT_DOUBLE_EQ(state["fps"].get<double>(), 7.99);
    EXPECT_EQ(state["min"], 18.0);
    EXPECT_EQ(state["max"], 36.25);
    // 766 cells at 21.5 and the two set above give about 21.5146. The tolerance leaves room for a
    // mean that is rounded when written.
    EXPECT_NEAR(state["mean"].get<double>(), (21.5 * 766 + 36.25 + 18) / 768, 1e-4);
    EXPECT_EQ(state["hottest"], (json{{"row", 5}, {"col", 7}}));
    EXPECT_TRUE(state["time"].is_string());
    // Only the grid is emptied while the readings keep their values, so a null here shows that the
    // figures come from the cells as drawn. JSON has no NaN, hence null.
    frame.grid.cells.assign(768, NAN);
    EXPECT_TRUE(json::parse(StateJson(frame, 0))["min"].is_null());
}

// With --detect the state carries the count and occupancy (and with --door the totals in and
// out), whether or not a cell has a reading; without, not a byte of it.
TEST(StateJson, PeopleAndOccupiedOnlyWhenDetected) {
    // The end of the state text is compared, closing brace included, so that a field added after
    // the expected ones fails the case as much as a missing one.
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
        {"at a door", Detection{1, true, {{1, 2, 30}}, DoorCounts{4, 3}}, true,
         "\"people\":1,\"occupied\":true,\"entered\":4,\"left\":3}"},
    };
    for (const Case& c : cases) {
        Frame frame = FrameOf(Ramp(20));
        // With every cell NaN there is no hottest cell, so the state says null for it, and the
        // detector's fields must still follow.
        if (!c.readings) frame.grid.cells.assign(768, NAN);
        frame.detection = c.detection;
        const std::string state = StateJson(frame, 4);
        // Ramp's last cell is the hottest, which is where row 23, column 31 in the endings comes
        // from. The held case has nobody counted and is still occupied: occupancy is passed on
        // from the detection, not worked out from the count.
        EXPECT_EQ(state.substr(state.size() - c.ending.size()), c.ending)
            << c.what << ": " << state;
        // The state carries the count alone; where the persons are travels in the frame payload.
        EXPECT_FALSE(json::parse(state).contains("persons")) << c.what;
    }
}

TEST(Discovery, OneDeviceWithThreeTemperaturesAndAPicture) {
    const auto configs =
        DiscoveryConfigs({"homeassistant", "tavrel/pi4/ttyACM0", "Heat map", "1.0.0"});
    ASSERT_EQ(configs.size(), 4u);
    // A set drops duplicates, so four ids left at the end prove that no two entities share one.
    // Home Assistant tells entities apart by unique_id.
    std::set<std::string> ids;
    for (const DiscoveryConfig& config : configs) {
        const json payload = json::parse(config.payload);
        ids.insert(payload["unique_id"].get<std::string>());
        // The prefix with its slashes turned into underscores identifies the device. The same
        // identifier in each config is what groups the entities under one device.
        EXPECT_EQ(payload["device"]["identifiers"], json::array({"tavrel_pi4_ttyACM0"}));
        EXPECT_EQ(payload["availability_topic"], "tavrel/pi4/ttyACM0/availability");
        // rfind with position 0 looks at the start only, so this is a test for the leading
        // discovery prefix.
        EXPECT_EQ(config.topic.rfind("homeassistant/", 0), 0u) << config.topic;
    }
    EXPECT_EQ(ids.size(), 4u);
    // The order is part of what is checked: min, max and mean, then the picture, with the
    // detector's entities after them. The next test relies on it when it indexes from 4.
    EXPECT_EQ(configs[0].topic, "homeassistant/sensor/tavrel_pi4_ttyACM0/min/config");
    EXPECT_EQ(json::parse(configs[0].payload)["value_template"], "{{ value_json.min }}");
    EXPECT_EQ(configs[3].topic, "homeassistant/image/tavrel_pi4_ttyACM0/image/config");
    // The entity ids Home Assistant gives them at first; it ignores object_id since 2025.10.
    std::vector<std::string> entities;
    for (const DiscoveryConfig& config : configs) {
        EXPECT_FALSE(json::parse(config.payload).contains("object_id")) << config.topic;
        entities.push_back(json::parse(config.payload)["default_entity_id"]);
    }
    // The picture's entity id ends in picture, while its discovery topic says image.
    EXPECT_EQ(entities, (std::vector<std::string>{
                            "sensor.tavrel_pi4_ttyACM0_min", "sensor.tavrel_pi4_ttyACM0_max",
                            "sensor.tavrel_pi4_ttyACM0_mean", "image.tavrel_pi4_ttyACM0_picture"}));
}

// With the detector's figures, an occupancy binary sensor and a people count join the same
// device, read from the state, and with a door two totals that only grow; without, there are
// none, and what an earlier run with them left is removed: an empty config for each.
TEST(Discovery, OccupancyPeopleAndTheDoorOnlyWithTheDetector) {
    const std::string node = "homeassistant/binary_sensor/tavrel_pi4_ttyACM0/";
    const std::string occupied = node + "occupied/config";
    const std::string sensors = "homeassistant/sensor/tavrel_pi4_ttyACM0/";
    const std::string people = sensors + "people/config", entered = sensors + "entered/config",
                      left = sensors + "left/config";
    // In each run the configs made and those removed add up to eight: 4 and 4, 6 and 2, 8 and 0.
    // An entity left out of both lists would stay in Home Assistant after the option is turned
    // off.
    const struct {
        bool people, door;
        size_t configs;
        std::vector<std::string> removed;
    } runs[] = {{false, false, 4, {occupied, people, entered, left}},
                {true, false, 6, {entered, left}},
                {true, true, 8, {}}};
    for (const auto& run : runs) {
        DiscoveredDevice device{"homeassistant", "tavrel/pi4/ttyACM0", "Heat map", "1.0.0"};
        device.people = run.people, device.door = run.door;
        EXPECT_EQ(DiscoveryConfigs(device).size(), run.configs);
        std::vector<std::string> removed;
        for (const DiscoveryConfig& config : RemovedConfigs(device)) {
            removed.push_back(config.topic);
            // An empty payload on a discovery topic is how Home Assistant is told to drop an
            // entity.
            EXPECT_EQ(config.payload, "") << config.topic;
        }
        EXPECT_EQ(removed, run.removed) << run.people << run.door;
    }
    DiscoveredDevice device{"homeassistant", "tavrel/pi4/ttyACM0", "Heat map", "1.0.0"};
    device.people = device.door = true;
    const auto configs = DiscoveryConfigs(device);
    // The first temperature's config serves as the reference: the detector's entities must repeat
    // its device and availability topic exactly, or they would appear as another device or not go
    // offline with it.
    const json common = json::parse(configs[0].payload);
    struct Case {
        std::string topic, id, entity, valueTemplate, field, value;
    };
    const Case cases[] = {
        {occupied, "tavrel_pi4_ttyACM0_occupied", "binary_sensor.tavrel_pi4_ttyACM0_occupied",
         "{{ 'ON' if value_json.occupied else 'OFF' }}", "device_class", "occupancy"},
        {people, "tavrel_pi4_ttyACM0_people", "sensor.tavrel_pi4_ttyACM0_people",
         "{{ value_json.people }}", "state_class", "measurement"},
        {entered, "tavrel_pi4_ttyACM0_entered", "sensor.tavrel_pi4_ttyACM0_entered",
         "{{ value_json.entered }}", "state_class", "total_increasing"},
        {left, "tavrel_pi4_ttyACM0_left", "sensor.tavrel_pi4_ttyACM0_left", "{{ value_json.left }}",
         "state_class", "total_increasing"},
    };
    // Cases 0 to 3 stand for configs 4 to 7, after the three temperatures and the picture. The run
    // with both options on has checked that there are eight.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const json config = json::parse(configs[4 + i].payload);
        EXPECT_EQ(configs[4 + i].topic, c.topic);
        EXPECT_EQ(config["unique_id"], c.id);
        EXPECT_EQ(config["default_entity_id"], c.entity);
        EXPECT_EQ(config["state_topic"], "tavrel/pi4/ttyACM0/state") << c.id;
        EXPECT_EQ(config["value_template"], c.valueTemplate) << c.id;
        EXPECT_EQ(config[c.field], c.value) << c.id;
        EXPECT_EQ(config["device"], common["device"]) << c.id;
        EXPECT_EQ(config["availability_topic"], common["availability_topic"]) << c.id;
        // Counts and occupancy have no unit, unlike the temperatures.
        EXPECT_FALSE(config.contains("unit_of_measurement")) << c.id;
    }
    EXPECT_EQ(json::parse(configs[5].payload)["icon"], "mdi:account-multiple");
    // A state class belongs to numeric sensors, and occupancy is a binary sensor.
    EXPECT_FALSE(json::parse(configs[4].payload).contains("state_class"));
}

TEST(BrokerStatus, TheConnectionThenWhatTheSubscriberWaitsFor) {
    std::vector<std::string> printed;
    // The callback collects the lines the status prints. The check at the end finds one line only,
    // so a change of connection is printed, while frames, drops and the publisher going offline
    // show in Text or Alert alone.
    BrokerStatus status([&printed](const std::string& line) { printed.push_back(line); });
    EXPECT_EQ(status.Text(), "broker: connecting");
    status.SetConnection("broker b:1883: connected");
    EXPECT_EQ(status.Text(), "broker b:1883: connected") << "a publisher waits for no frames";
    // From here on the status belongs to a subscriber, and the lack of a first frame becomes part
    // of the text. It is no alert yet: silence is measured from a frame that was seen.
    status.ExpectFrames();
    EXPECT_EQ(status.Text(), "broker b:1883: connected  no frame yet");
    EXPECT_EQ(status.Alert(), "");
    status.SetPublisherOffline(true);
    EXPECT_EQ(status.Alert(), "offline");
    status.SetPublisherOffline(false);
    // Any fixed instant will do, since the time is handed to both SetFrameSeen and Alert. The test
    // can step through five minutes without waiting.
    const BrokerStatus::Clock::time_point seen{};
    status.SetFrameSeen(seen);
    EXPECT_EQ(status.Text(), "broker b:1883: connected");
    EXPECT_EQ(status.Alert(seen + 2999ms), "");
    // A sensor sends ten a second: after three without one, its silence is said, by the second.
    EXPECT_EQ(status.Alert(seen + 3s), "no frame for 3 s");
    status.SetDropped(12);
    status.SetPublisherOffline(true);
    EXPECT_EQ(status.Text(), "broker b:1883: connected  dropped 12");
    // Whole seconds are cut off, not rounded: 301.5 s reads as 301. Both alerts stand side by
    // side, silence first, and the drops stay in the text.
    EXPECT_EQ(status.Alert(seen + 301500ms), "no frame for 301 s  offline");
    EXPECT_EQ(printed, std::vector<std::string>{"broker b:1883: connected"});
}

TEST(PrefixTopics, OnlyThePrefixsOwnTopicsAndTheFiltersAsABrokerMatchesThem) {
    EXPECT_EQ(PrefixTopicOf("t/a", "t/a/frame"), PrefixTopic::FRAME);
    EXPECT_EQ(PrefixTopicOf("t/a", "t/a/availability"), PrefixTopic::AVAILABILITY);
    EXPECT_EQ(PrefixTopicOf("t/a", "t/a/state"), PrefixTopic::STATE);
    // Near misses of the prefix and of the last level: a longer name, an empty or extra level, a
    // prefix that merely begins alike, and a missing level. Comparing only the start or only the
    // end of the topic would let some of these through.
    for (const char* other : {"other/topic/frame", "t/a/frameX", "t/a", "t/a/", "t/a/b/frame",
                              "t/ab/frame", "t/frame", "t/a/frame/x"}) {
        EXPECT_EQ(PrefixTopicOf("t/a", other), PrefixTopic::NONE) << other;
    }
    EXPECT_EQ(TopicOf("t/a", PrefixTopic::IMAGE), "t/a/image");
    struct Case {
        const char* filter;
        const char* topic;
        bool matches;
    };
    // The less obvious rules of MQTT filters: a/# also matches its parent a, + needs a level to be
    // there but accepts an empty one, and a wildcard in first place does not match topics that
    // begin with a dollar sign.
    for (const Case& c :
         {Case{"a/b", "a/b", true}, Case{"a/b", "a/b/c", false}, Case{"a/+/c", "a/x/c", true},
          Case{"a/+/c", "a/c", false}, Case{"a/#", "a", true}, Case{"a/#", "a/b/c", true},
          Case{"a/#", "ab", false}, Case{"+/+", "a/b", true}, Case{"#", "$SYS/x", false},
          Case{"a/+", "a/", true}}) {
        EXPECT_EQ(TopicMatches(c.filter, c.topic), c.matches) << c.filter << " " << c.topic;
    }
}

// At most so many a second, whatever comes: a flood is cut to the cap, a publisher at the
// cap's pace with jitter loses none, and a pause earns one frame more at most.
TEST(IntakeCap, AtMostSoManyASecondAndTheRestCounted) {
    const IntakeCap::Clock::time_point start{};
    IntakeCap flooded(20);
    int taken = 0;
    // 10,000 calls at 100 microseconds apart make one second, so a cap of 20 takes 20, or 21 when
    // both ends of the second count.
    for (int i = 0; i < 10000; ++i)
        taken += flooded.Take(start + i * 100us);
    EXPECT_GE(taken, 20);
    EXPECT_LE(taken, 21);
    EXPECT_EQ(flooded.Dropped(), 10000u - taken);
    IntakeCap paced(10);
    // Even calls come 40 ms early and odd ones 40 ms late, so the gaps alternate between 180 and
    // 20 ms around a mean of 100. A cap that simply asked for 100 ms between frames would drop
    // every second one.
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(paced.Take(start + i * 100ms + (i % 2 ? 40ms : -40ms))) << i;
    IntakeCap paused(10);
    taken = 0;
    // The 100 calls span 99 ms, less than one interval at ten a second. So two are taken: the one
    // due and the one a pause earns. Credit that grew without limit over 60 s would let the whole
    // burst through.
    for (int i = 0; i < 100; ++i)
        taken += paused.Take(start + 60s + i * 1ms);
    EXPECT_EQ(taken, 2);
}

namespace {

// Keeps every frame drawn, and ends the run after the frame whose first reading is last.
class KeptFrames : public FrameOutput {
public:
    explicit KeptFrames(float last) : last_(last) {}
    void Write(const Frame& frame) override { frames.push_back(frame); }
    // The exact comparison of floats works because readings pass through the payload unchanged.
    // The check for an empty list comes first, as back() may not be called on one.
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
    settings.maxFps = 1000;  // the payloads follow each other closely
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
    // The first reply can only be a probe, so from here on the subscription is in place and
    // nothing published below is missed.
    ASSERT_TRUE(replies.Next(reply));
    std::string tooLarge = FrameJson(FrameOf(Ramp(21)));
    // Spaces before the closing brace bring the payload to exactly one byte over kMaxReplyBytes.
    // It remains valid JSON with a good frame inside, so its size is the one reason to refuse it.
    tooLarge.insert(tooLarge.size() - 1, kMaxReplyBytes + 1 - tooLarge.size(), ' ');
    std::string short767 = probe;
    // Removing the first reading and its comma leaves 767.
    short767.replace(short767.find("[20,"), 4, "[");
    std::string nan = probe;
    nan.replace(nan.find("[20,"), 4, "[NaN,");
    for (const std::string& bad : {std::string("not json"), short767, nan, tooLarge}) {
        ASSERT_TRUE(PublishWithClient(broker, "t/sub/frame", bad));
    }
    ASSERT_TRUE(PublishWithClient(broker, "t/sub/frame", FrameJson(FrameOf(Ramp(25)))));
    KeptFrames kept(25);
    LoopSettings loop;
    // Lets the run count a bad reply and go on instead of ending at the first one.
    loop.keepGoing = true;
    // Asked before each request; false ends the run, here once the frame starting at 25 has been
    // drawn.
    loop.beforeRequest = [&kept](LoopSettings&) { return !kept.SawLast(); };
    RunFrames(replies, kept, loop);
    ASSERT_TRUE(kept.SawLast());
    // One for each bad payload sent. The last frame is examined rather than the number of frames,
    // since further probes may have been drawn before it and they are good.
    EXPECT_EQ(kept.frames.back().skipped, 4u);
    EXPECT_EQ(kept.frames.back().readings, Ramp(25));
}

namespace {

SubscribeSettings SettingsFor(uint16_t port, const std::string& prefix) {
    SubscribeSettings settings;
    settings.broker.address = BrokerAddress{"127.0.0.1", port, false};
    settings.prefix = prefix;
    settings.maxFps = 1000;  // the payloads of a test follow each other closely
    return settings;
}

// Publishes probe every 300 ms while asked, until the subscription is known to be in place;
// the replies end 30 s after they began.
WaitCheck Probing(const Mosquitto& broker, const std::string& topic, const std::string& probe) {
    // Shared so that copies of the callback keep one time of the last probe, and so that the
    // lambda can change it without being mutable. It starts at the clock's epoch, which makes the
    // first call publish at once.
    auto last = std::make_shared<Clock::time_point>();
    const auto until = Clock::now() + 30s;
    // The broker is held by reference and must outlive the replies that own this callback: the
    // tests declare it before them. The rest is copied.
    return [&broker, topic, probe, last, until] {
        if (Clock::now() - *last > 300ms) {
            PublishWithClient(broker, topic, probe);
            *last = Clock::now();
        }
        return Clock::now() < until;
    };
}

// Runs the loop on replies, counting bad ones, until a frame whose first reading is last (or
// 20 s).
KeptFrames DrawnUntil(SubscribedReplies& replies, float last) {
    KeptFrames kept(last);
    LoopSettings loop;
    loop.keepGoing = true;
    const auto deadline = Clock::now() + 20s;
    // This deadline is looked at between requests. A request that is still waiting is ended by the
    // wait check given to the replies, so both limits are needed to keep a failing test from
    // hanging.
    loop.beforeRequest = [&kept, deadline](LoopSettings&) {
        return !kept.SawLast() && Clock::now() < deadline;
    };
    RunFrames(replies, kept, loop);
    return kept;
}

}  // namespace

// A publisher turned a quarter sends 32 rows of 24; they are drawn so, the hottest cell named
// where it is in them.
TEST(SubscribedReplies, ATurnedPublishersFrameIsDrawnInItsShape) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    SubscribedReplies replies(SettingsFor(broker.port(), "t/turn"),
                              Probing(broker, "t/turn/frame", FrameJson(FrameOf(Ramp(20)))));
    std::string reply;
    ASSERT_TRUE(replies.Next(reply));
    Frame turned = FrameOf(Ramp(25));
    turned.grid = Arrange(turned.readings, Flip::NONE, Rotation::R90);
    ASSERT_TRUE(PublishWithClient(broker, "t/turn/frame", FrameJson(turned)));
    // The frame is recognised by the first cell as sent, not by 25: a quarter turn clockwise
    // brings the sensor's bottom left reading, index 736 and about 52.31, to the top left.
    const KeptFrames kept = DrawnUntil(replies, turned.grid.cells[0]);
    ASSERT_TRUE(kept.SawLast());
    const Grid& drawn = kept.frames.back().grid;
    EXPECT_EQ(drawn.rows, 32u);
    EXPECT_EQ(drawn.columns, 24u);
    EXPECT_EQ(drawn.cells, turned.grid.cells);
    const FrameStats stats = StatsOf(drawn);
    EXPECT_EQ(stats.hottestRow, 31u);  // the sensor's last cell, turned to the bottom left
    EXPECT_EQ(stats.hottestColumn, 0u);
}

// 2,000 frames at once: about 20 a second are taken, the rest dropped unread and counted.
TEST(SubscribedReplies, AFloodIsCutToTheCapAndTheRestCounted) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    BrokerStatus status;
    SubscribeSettings settings = SettingsFor(broker.port(), "t/flood");
    settings.broker.status = &status;
    // Puts back the real cap in place of the helper's 1000; the bounds further down reckon with 20
    // a second.
    settings.maxFps = kDefaultMaxFps;
    SubscribedReplies replies(settings,
                              Probing(broker, "t/flood/frame", FrameJson(FrameOf(Ramp(20)))));
    std::string reply;
    ASSERT_TRUE(replies.Next(reply));
    testing_support::TempDir dir;
    std::string lines;
    constexpr int kFlood = 2000;
    // One payload a line, because mosquitto_pub -l sends each line as a message. The first
    // readings run from 21 to just under 23, so none is mistaken for the last frame, which starts
    // at 30.
    for (int i = 0; i < kFlood; ++i)
        lines += FrameJson(FrameOf(Ramp(21 + i * 1e-3f))) + "\n";
    testing_support::WriteFile(dir / "flood", lines);
    const auto start = Clock::now();
    // exec replaces the shell with the client, so the exit code waited for is the client's own.
    // The shell is there for the redirection from the file.
    ChildProcess flood({"/bin/sh", "-c",
                        "exec /usr/bin/mosquitto_pub -h 127.0.0.1 -p " +
                            std::to_string(broker.port()) + " -t t/flood/frame -l < " +
                            (dir / "flood")});
    ASSERT_EQ(flood.ExitCode(30s), 0) << LastLines(flood.Err());
    // The last frame, again every 300 ms until it is drawn: one that comes while what the
    // flood left on its way still fills the cap is dropped as any other.
    std::atomic<bool> drawn{false};
    // Publishes from a thread of its own because DrawnUntil keeps the test's thread busy until
    // that very frame is drawn.
    std::thread last([&] {
        while (!drawn) {
            std::this_thread::sleep_for(300ms);
            PublishWithClient(broker, "t/flood/frame", FrameJson(FrameOf(Ramp(30))));
        }
    });
    const KeptFrames kept = DrawnUntil(replies, 30);
    // Set before the join, or the thread would go on publishing and never end. Both come before
    // the next fatal check: returning from the test with a thread still joinable would terminate
    // the program.
    drawn = true;
    last.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_TRUE(kept.SawLast()) << status.Text();
    // The frames drawn are held against the time really taken, so a slow machine does not fail the
    // test: in 2 s at most 43 pass. The 3 on top cover those at the edges of the period.
    EXPECT_LE(kept.frames.size(), 20 * seconds + 3) << "in " << seconds << " s";
    const std::string text = status.Text();
    const size_t at = text.find("dropped ");
    ASSERT_NE(at, std::string::npos) << text;
    // The number follows the eight characters of "dropped ". Drawn and dropped together must
    // account for the whole flood; they may exceed 2,000, since the repeats of the last frame
    // count as well. Adding 0u makes the comparison unsigned on both sides.
    EXPECT_GE(std::stoul(text.substr(at + 8)) + kept.frames.size(), kFlood + 0u) << text;
}

// After a frame, silence is said after 3 s, and the publisher's going offline; a bad payload is
// no frame.
TEST(SubscribedReplies, ASilentOrOfflinePublisherIsSaid) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    BrokerStatus status;
    SubscribeSettings settings = SettingsFor(broker.port(), "t/quiet");
    settings.broker.status = &status;
    SubscribedReplies replies(settings,
                              Probing(broker, "t/quiet/frame", FrameJson(FrameOf(Ramp(20)))));
    std::string reply;
    ASSERT_TRUE(replies.Next(reply));
    // Taken after Next has returned, so the frame was seen no later than this.
    const auto seen = Clock::now();
    ASSERT_TRUE(PublishWithClient(broker, "t/quiet/frame", "not a frame"));
    ASSERT_TRUE(PublishWithClient(broker, "t/quiet/availability", "offline", true));
    // The bad payload reaches the caller as a ReplyError, and the frame seen before it stays the
    // one from which silence is measured.
    EXPECT_THROW(replies.Next(reply), ReplyError);
    std::this_thread::sleep_until(seen + 3100ms);
    const std::string alert = status.Alert();  // 3 s, or more on a slow machine
    EXPECT_EQ(alert.rfind("no frame for ", 0), 0u) << alert;
    EXPECT_NE(alert.find(" s  offline"), std::string::npos) << alert;
}

namespace {

// An MQTT packet of type (its first byte) with body.
std::string Packet(uint8_t type, const std::string& body) {
    std::string packet(1, char(type));
    // The length goes in groups of seven bits, lowest first, with the high bit set while more
    // follow: 300 becomes 0xac 0x02. The loop has no condition of its own so that an empty body
    // still gets its one length byte of 0.
    for (size_t length = body.size();; length >>= 7) {
        packet += char((length & 0x7f) | (length > 0x7f ? 0x80 : 0));
        if (length <= 0x7f) break;
    }
    return packet + body;
}

// A broker that misbehaves: it acknowledges the CONNECT, and sends the publishes given
// whatever their topics.
testing_support::FakeBroker::Behaviour Sending(
    std::vector<std::pair<std::string, std::string>> publishes) {
    return [publishes](int fd, const std::atomic<bool>& stopping) {
        if (!testing_support::FakeBroker::ReadConnect(fd)) return;
        // A CONNACK that accepts the connection. Its body is two zero bytes, so the string needs
        // its size given; read as a C string it would be empty.
        std::string bytes = Packet(0x20, std::string("\0\0", 2));
        for (const auto& [topic, payload] : publishes) {
            // The topic's length takes two bytes, high byte first. The type 0x30 below is a
            // publish at QoS 0, which has no packet id, so the payload follows the topic directly.
            const std::string length = {char(topic.size() >> 8), char(topic.size() & 0xff)};
            bytes += Packet(0x30, length + topic + payload);
        }
        testing_support::FakeBroker::Send(fd, bytes);
        testing_support::FakeBroker::Drain(fd, stopping);
    };
}

}  // namespace

// Frames come from PREFIX/frame alone; what a broker sends on topics never subscribed is
// counted bad, never drawn.
TEST(SubscribedReplies, OnlyTheFrameTopicBringsFrames) {
    // A perfectly good frame, so that its topic is the only ground for turning it down. Its first
    // reading of 30 tells it from the one frame that counts, at 25.
    const std::string stray = FrameJson(FrameOf(Ramp(30)));
    testing_support::FakeBroker broker(Sending({{"other/topic/frame", stray},
                                                {"t/sub/frameX", stray},
                                                {"t/sub", stray},
                                                {"t/sub/state", stray},
                                                {"t/sub/frame", FrameJson(FrameOf(Ramp(25)))}}));
    const auto deadline = Clock::now() + 20s;
    // No probing here: this broker sends its publishes straight after the CONNACK, without waiting
    // for a subscription. The check only limits the wait.
    SubscribedReplies replies(SettingsFor(broker.port(), "t/sub"),
                              [deadline] { return Clock::now() < deadline; });
    const KeptFrames kept = DrawnUntil(replies, 25);
    // Fatal because the first frame is indexed next. The count of one shows that none of the
    // strays was drawn, not even the one on the prefix's own state topic.
    ASSERT_EQ(kept.frames.size(), 1u);
    EXPECT_EQ(kept.frames[0].readings, Ramp(25));
    EXPECT_EQ(kept.frames[0].skipped, 4u);
}

// The broker's stream taken in pieces of every size: each fault found at its packet's fixed
// header, no byte from the one that shows it on counted as sound; a packet at the bound
// passes, one byte over not.
TEST(IncomingCheck, FaultsAtTheHeaderWhateverThePieces) {
    const std::string connack("\x20\x02\x00\x00", 4);
    // The length byte 0x64 is 100, and with the two header bytes the packet has 102, exactly the
    // bound given to the check below.
    const std::string publish100 = "\x30\x64" + std::string(100, 'x');  // 102 bytes in all
    struct Case {
        std::string stream;
        std::optional<std::string> fault;
        size_t shownAt;  // the byte that shows the fault
    };
    // shownAt counts from 0. In the second case the CONNACK fills bytes 0 to 3, the type is byte
    // 4, and byte 5 gives a length of 101, so 103 with the header. In the third the four length
    // bytes stand for 268,435,455, and the five of the header bring it to 268,435,460, known at
    // byte 4, long before such a body could arrive.
    const Case cases[] = {
        {connack + publish100 + "\xd0\x00", std::nullopt, 0},
        {connack + "\x30\x65" + std::string(101, 'x'),
         "a packet of 103 bytes, over --mqtt-max-packet (102)", 5},
        {"\x20\xff\xff\xff\x7f" + std::string(64, '\0'), "a CONNACK of 268435460 bytes (it has 4)",
         4},
        {publish100, "the first packet is not a CONNACK (type 3); not an MQTT broker?", 1},
        {connack + "\x30\xff\xff\xff\xff\x01", "a packet whose length runs over 4 bytes; not MQTT",
         8},
        {"\x15\x03\x03\x00\x02", "it speaks TLS on this port: use mqtts://", 1},
    };
    for (const Case& c : cases) {
        // Pieces of 1, 3, 7, 15 bytes and so on, up to the length of the stream: the smallest cuts
        // every header apart, while the larger ones put several packets, or a good one and the
        // fault, into one piece.
        for (size_t piece = 1; piece <= c.stream.size(); piece = piece * 2 + 1) {
            IncomingCheck check(102);
            std::optional<std::string> fault;
            size_t sound = 0;
            for (size_t at = 0; at < c.stream.size() && !fault; at += piece) {
                fault = check.Take(c.stream.data() + at, std::min(piece, c.stream.size() - at));
                // Sound counts within the piece that brought the fault, so the bytes of the pieces
                // before it are added to get a place in the stream.
                sound = fault ? at + check.Sound() : at + piece;
            }
            EXPECT_EQ(fault, c.fault) << c.stream.size() << " in " << piece;
            if (fault) {
                // Fewer bytes may be called sound, but never the one that shows the fault or any
                // after it.
                EXPECT_LE(sound, c.shownAt) << *fault << " in " << piece;
            }
            // The CONNACK counts as received when the stream has no fault or has it behind those
            // first four bytes, even if both came in the same piece. In the cases with shownAt at
            // 1 or 4 the first packet itself is at fault.
            EXPECT_EQ(check.Acknowledged(), !c.fault || c.shownAt > 4) << piece;
        }
    }
}
