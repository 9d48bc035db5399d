// heatmap --publish and --subscribe, the real programs on test pseudo-terminals, against a
// mosquitto the test starts, read with Debian's mosquitto_sub.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/DebianHosts.hpp"
#include "tests/support/DecodedPng.hpp"
#include "tests/support/FrameJsonFields.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Mosquitto.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/Wait.hpp"
#include "viewer/frame/Palette.hpp"

using namespace vz::heatmap;
using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::ChildProcess;
using testing_support::KnownReply;
using testing_support::Mosquitto;
using testing_support::Pty;
using testing_support::ReadingsOf;
using testing_support::RetainedPayload;
using testing_support::Subscriber;
using testing_support::WaitFor;
using Clock = std::chrono::steady_clock;

using testing_support::DigitsReply;
using testing_support::LastLines;
using testing_support::PrintedExactly;

namespace {

std::vector<float> ReadingsSent(const std::string& reply) {
    std::vector<float> readings;
    for (const char* at = reply.c_str(); *at != '\n'; ++at) {
        char* end = nullptr;
        readings.push_back(std::strtof(at, &end));
        at = end;
    }
    return readings;
}

size_t LinesHolding(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The drawings of scrolled frames, rows lines each.
std::vector<std::string> DrawingsIn(const std::string& out, size_t rows = 24) {
    std::vector<std::string> drawings;
    size_t start = 0, lines = 0;
    for (size_t at = 0; at < out.size(); ++at) {
        if (out[at] != '\n' || ++lines % rows != 0) continue;
        drawings.push_back(out.substr(start, at + 1 - start));
        start = at + 1;
    }
    return drawings;
}

// The test playing a sensor that answers every request on its pty, in a thread, with reply(n)
// for the nth request: at once, or after pause.
class PtySensor {
public:
    explicit PtySensor(std::function<std::string(int)> reply = KnownReply,
                       std::chrono::milliseconds pause = 0ms)
        : reply_(std::move(reply)) {
        pty_.Preset(termios2{});
        thread_ = std::thread([this, pause] {
            while (!stop_) {
                if (pty_.Receive(100, 0) != "@") continue;
                std::this_thread::sleep_for(pause);
                pty_.Send(reply_(answered_));
                ++answered_;
            }
        });
    }
    ~PtySensor() {
        stop_ = true;
        thread_.join();
    }
    const std::string& path() const { return pty_.slavePath(); }
    int answered() const { return answered_; }

private:
    Pty pty_;
    std::function<std::string(int)> reply_;
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

std::vector<std::string> Heatmap(const std::string& device, const Mosquitto& broker,
                                 const std::vector<std::string>& extra) {
    std::vector<std::string> argv = {HEATMAP_PATH, "-d", device, "--publish", broker.Url()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

std::string ConnectedLine(const Mosquitto& broker, const std::string& host = "127.0.0.1") {
    return "heatmap: broker " + host + ":" + std::to_string(broker.port()) + ": connected\n";
}

// The retained state on topic: the figures of the frame of number, from reply.
void ExpectRetainedState(const Mosquitto& broker, const std::string& topic, int number,
                         const std::string& reply) {
    bool retained = false;
    const auto state = RetainedPayload(broker, topic, &retained);
    ASSERT_TRUE(state);
    EXPECT_TRUE(retained);
    const json figures = json::parse(*state);
    EXPECT_EQ(figures["frame"], number);
    EXPECT_FLOAT_EQ(figures["min"].get<float>(), ReadingsSent(reply).front());
    EXPECT_FLOAT_EQ(figures["max"].get<float>(), ReadingsSent(reply).back());
    EXPECT_EQ(figures["hottest"], (json{{"row", 23}, {"col", 31}}));
}

// The retained picture on topic: reply's frame at the default scale and range.
void ExpectRetainedPicture(const Mosquitto& broker, const std::string& topic,
                           const std::string& reply) {
    bool retained = false;
    const auto image = RetainedPayload(broker, topic, &retained);
    ASSERT_TRUE(image);
    EXPECT_TRUE(retained);
    const auto png = testing_support::DecodePng(*image);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.height, 24u * 20);
    const std::vector<float> readings = ReadingsSent(reply);
    for (size_t i = 0; i < 768; i += 97) {
        const auto x = static_cast<uint32_t>(i % 32 * 20 + 10);
        const auto y = static_cast<uint32_t>(i / 32 * 20 + 10);
        EXPECT_EQ(png.At(x, y), *ColourOf(readings[i], Range{})) << "reading " << i;
    }
}

}  // namespace

TEST(MqttPublish, FramesInOrderAsSentThenStateImageAndAvailabilityRetained) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    Subscriber seen(broker, "t/one/#");
    ASSERT_TRUE(seen.Ready("one"));
    Pty pty;
    pty.Preset(termios2{});
    ChildProcess heatmap(
        Heatmap(pty.slavePath(), broker,
                {"--topic", "t/one", "--frames", "5", "--publish-image-every", "3600"}));
    // Nothing waits on the broker: a frame drawn before the connection would not go out.
    ASSERT_TRUE(WaitFor([&] { return heatmap.Err() == ConnectedLine(broker); }, 10s))
        << LastLines(heatmap.Err());
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_EQ(pty.Receive(), "@") << "frame " << frame << ": " << LastLines(heatmap.Err());
        pty.Send(DigitsReply(frame));
        // One at a time, so that none is dropped for being too quick.
        ASSERT_TRUE(seen.WaitForMessages("t/one/frame", frame + 1, 10s)) << frame;
    }
    ASSERT_EQ(heatmap.ExitCode(10s), 0) << LastLines(heatmap.Err());
    EXPECT_TRUE(PrintedExactly(heatmap.Err(), ConnectedLine(broker)));
    ASSERT_TRUE(seen.WaitForMessages("t/one/availability", 2, 10s));
    EXPECT_EQ(seen.PayloadsOn("t/one/availability"),
              (std::vector<std::string>{"online", "offline"}));
    const std::vector<std::string> frames = seen.PayloadsOn("t/one/frame");
    ASSERT_EQ(frames.size(), 5u);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(testing_support::FieldOf(frames[frame], "frame"), std::to_string(frame + 1));
        EXPECT_EQ(ReadingsOf(frames[frame]), ReadingsSent(DigitsReply(frame))) << frame;
    }
    for (const std::string& line : seen.Lines()) {
        if (line.find(" t/one/frame ") != std::string::npos) {
            EXPECT_EQ(line[0], '0') << "a frame is not retained";
        }
    }

    ExpectRetainedState(broker, "t/one/state", 5, DigitsReply(4));
    ExpectRetainedPicture(broker, "t/one/image", DigitsReply(0));
    bool retained = false;
    EXPECT_EQ(RetainedPayload(broker, "t/one/availability", &retained), "offline");
    EXPECT_TRUE(retained);
}

TEST(MqttPublish, AKilledPublisherReadsAsOffline) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    PtySensor sensor;
    ChildProcess heatmap(Heatmap(sensor.path(), broker, {"--topic", "t/kill"}));
    ASSERT_TRUE(WaitFor([&] { return heatmap.Err() == ConnectedLine(broker); }, 10s))
        << LastLines(heatmap.Err());
    EXPECT_EQ(RetainedPayload(broker, "t/kill/availability"), "online");
    heatmap.Kill();
    bool retained = false;
    EXPECT_TRUE(WaitFor(
        [&] { return RetainedPayload(broker, "t/kill/availability", &retained, 2s) == "offline"; },
        20s));
    EXPECT_TRUE(retained);
}

TEST(MqttPublish, DiscoveryMakesOneDeviceOfRetainedConfigs) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    PtySensor sensor;
    ChildProcess heatmap(
        Heatmap(sensor.path(), broker, {"--topic", "t/ha", "--ha-discovery", "--frames", "3"}));
    ASSERT_EQ(heatmap.ExitCode(20s), 0) << LastLines(heatmap.Err());
    // A client that comes later gets them: they are retained.
    Subscriber later(broker, "homeassistant/#");
    ASSERT_TRUE(later.WaitForMessages("homeassistant/image/t_ha/image/config", 1, 10s));
    std::set<std::string> devices, ids, topics;
    for (const std::string& line : later.Lines()) {
        if (line.rfind("1 homeassistant/", 0) != 0) continue;
        const size_t space = line.find(' ', 2);
        topics.insert(line.substr(2, space - 2));
        const json config = json::parse(line.substr(space + 1));
        ids.insert(config["unique_id"].get<std::string>());
        devices.insert(config["device"].dump());
        EXPECT_EQ(config["availability_topic"], "t/ha/availability");
        EXPECT_EQ(config["device"]["sw_version"], "1.0.0");
        if (config.contains("image_topic")) {
            EXPECT_EQ(config["image_topic"], "t/ha/image");
            EXPECT_EQ(config["content_type"], "image/png");
            continue;
        }
        EXPECT_EQ(config["state_topic"], "t/ha/state");
        EXPECT_EQ(config["device_class"], "temperature");
        EXPECT_EQ(config["unit_of_measurement"], "\u00b0C");
        EXPECT_EQ(config["state_class"], "measurement");
        EXPECT_EQ(config["value_template"].get<std::string>().find("value_json."), 3u);
    }
    EXPECT_EQ(topics, (std::set<std::string>{"homeassistant/sensor/t_ha/min/config",
                                             "homeassistant/sensor/t_ha/max/config",
                                             "homeassistant/sensor/t_ha/mean/config",
                                             "homeassistant/image/t_ha/image/config"}));
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(devices.size(), 1u);
}

// Home Assistant, started after heatmap on a broker that does not replay retained messages,
// says "online" on its status topic: the configs come again.
TEST(MqttPublish, HomeAssistantsBirthBringsTheConfigsAgain) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    Subscriber seen(broker, "homeassistant/sensor/t_birth/min/config");
    ASSERT_TRUE(seen.Ready("birth"));
    PtySensor sensor;
    ChildProcess heatmap(Heatmap(sensor.path(), broker, {"--topic", "t/birth", "--ha-discovery"}));
    const std::string config = "homeassistant/sensor/t_birth/min/config";
    ASSERT_TRUE(seen.WaitForMessages(config, 1, 10s)) << LastLines(heatmap.Err());
    ASSERT_TRUE(testing_support::PublishWithClient(broker, "homeassistant/status", "online"));
    EXPECT_TRUE(seen.WaitForMessages(config, 2, 10s));
    const std::vector<std::string> configs = seen.PayloadsOn(config);
    EXPECT_EQ(configs.front(), configs.back());
}

// A run without the detector after one with it: the People and Occupied entities it left are
// removed (an empty retained config each), the others stay.
TEST(MqttPublish, EntitiesThisRunDoesNotHaveAreRemoved) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    const std::string left[] = {"homeassistant/binary_sensor/t_left/occupied/config",
                                "homeassistant/sensor/t_left/people/config"};
    for (const std::string& topic : left)
        ASSERT_TRUE(testing_support::PublishWithClient(broker, topic, "{\"name\":\"x\"}", true));
    PtySensor sensor(KnownReply, 300ms);  // the run outlasts its connection's start
    ChildProcess heatmap(
        Heatmap(sensor.path(), broker, {"--topic", "t/left", "--ha-discovery", "--frames", "3"}));
    ASSERT_EQ(heatmap.ExitCode(20s), 0) << LastLines(heatmap.Err());
    for (const std::string& topic : left)
        EXPECT_EQ(RetainedPayload(broker, topic, nullptr, 2s), std::nullopt) << topic;
    EXPECT_TRUE(RetainedPayload(broker, "homeassistant/sensor/t_left/min/config"));
}

// A level is cleaned per character (a UTF-8 letter is one "_"), and said once; a prefix another
// publisher holds online is warned of, one it left offline is not.
TEST(MqttPublish, ACleanedTopicIsSaidAndAPrefixHeldOnlineIsWarnedOf) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    ASSERT_TRUE(testing_support::PublishWithClient(broker, "t/held/availability", "online", true));
    ASSERT_TRUE(testing_support::PublishWithClient(broker, "t/left/availability", "offline", true));
    struct Case {
        std::string topic, first;
    };
    const Case cases[] = {
        {"t/K\u00fcche", "heatmap: --topic \"t/K\u00fcche\" is \"t/K_che\" on the broker\n"},
        {"t/held",
         "heatmap: another publisher holds t/held online (or one that ended without a "
         "goodbye); frames of two sensors on one prefix mix: give each its own --topic\n"},
        {"t/left", ""},
    };
    for (const Case& c : cases) {
        PtySensor sensor;
        ChildProcess heatmap(Heatmap(sensor.path(), broker, {"--topic", c.topic}));
        // The warning comes after the connection, or not at all.
        const std::string expected =
            c.topic == "t/held" ? ConnectedLine(broker) + c.first : c.first + ConnectedLine(broker);
        EXPECT_TRUE(WaitFor([&] { return heatmap.Err() == expected; }, 10s))
            << c.topic << ": " << LastLines(heatmap.Err());
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(PrintedExactly(heatmap.Err(), expected)) << c.topic;
    }
    EXPECT_TRUE(RetainedPayload(broker, "t/K_che/availability")) << "where it was published";
}

TEST(MqttPublish, ABrokerThatGoesAwayNeverHoldsUpTheSensorAndIsBackWithinTheBackoff) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    PtySensor sensor;
    ChildProcess heatmap(Heatmap(sensor.path(), broker, {"--topic", "t/away"}));
    ASSERT_TRUE(WaitFor([&] { return heatmap.Err() == ConnectedLine(broker); }, 10s));
    broker.Stop();
    const std::string lost = "heatmap: broker 127.0.0.1:" + std::to_string(broker.port()) + ": ";
    ASSERT_TRUE(WaitFor([&] { return LinesHolding(heatmap.Err(), "; retrying\n") == 1; }, 10s))
        << LastLines(heatmap.Err());
    const auto lostAt = Clock::now();
    // The sensor's pace goes on: frames are asked for and drawn as before, also through the
    // retries 1 and 3 s after the loss, which say their new reason once.
    const int answered = sensor.answered();
    const size_t drawn = heatmap.Out().size();
    EXPECT_TRUE(WaitFor(
        [&] { return sensor.answered() >= answered + 20 && Clock::now() - lostAt > 3500ms; }, 20s));
    EXPECT_GT(heatmap.Out().size(), drawn);
    ASSERT_TRUE(broker.Start());
    const auto back = Clock::now();
    Subscriber after(broker, "t/away/frame");
    // The next retry comes 4 s after the one before at most.
    ASSERT_TRUE(WaitFor([&] { return LinesHolding(heatmap.Err(), ": connected\n") == 2; }, 20s))
        << LastLines(heatmap.Err());
    EXPECT_LT(Clock::now() - back, 5s);
    EXPECT_TRUE(after.WaitForMessages("t/away/frame", 3, 10s));
    const std::string err = heatmap.Err();
    EXPECT_EQ(LinesHolding(err, "\n"), 4u) << err;
    EXPECT_EQ(err.rfind(ConnectedLine(broker), 0), 0u) << err;
    EXPECT_NE(err.find(lost), std::string::npos) << err;
    EXPECT_EQ(LinesHolding(err, lost + "connection refused; retrying\n"), 1u) << err;
    EXPECT_EQ(err.substr(err.size() - ConnectedLine(broker).size()), ConnectedLine(broker));
}

TEST(MqttPublish, ABrokerAwayAtTheStartIsRetriedWhileTheSensorIsDrawn) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    broker.Stop();
    PtySensor sensor;
    ChildProcess heatmap(Heatmap(sensor.path(), broker, {"--topic", "t/late"}));
    const std::string away = "heatmap: broker 127.0.0.1:" + std::to_string(broker.port()) +
                             ": connection refused; retrying\n";
    ASSERT_TRUE(WaitFor([&] { return heatmap.Err() == away; }, 10s)) << LastLines(heatmap.Err());
    EXPECT_TRUE(WaitFor([&] { return sensor.answered() >= 20; }, 10s));
    ASSERT_TRUE(broker.Start());
    EXPECT_TRUE(WaitFor([&] { return heatmap.Err() == away + ConnectedLine(broker); }, 10s))
        << LastLines(heatmap.Err());
    EXPECT_EQ(RetainedPayload(broker, "t/late/availability"), "online");
}

TEST(MqttPublish, GoesWithTheDemoAndAReplay) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    testing_support::TempDir dir;
    const std::string reply = KnownReply();
    const std::string record = " " + std::to_string(reply.size()) + "\n" + reply + "\n";
    testing_support::WriteFile(dir / "two", "tavrel-recording 1\n2026-12-22T05:14:03.000000Z" +
                                                record + "2026-12-22T05:14:03.100000Z" + record);
    struct Case {
        std::string topic;
        std::vector<std::string> argv;
    };
    const std::string url = broker.Url();
    const Case cases[] = {
        {"t/demo", {HEATMAP_DEMO_PATH, "--frames", "2", "--publish", url, "--topic", "t/demo"}},
        {"t/replay",
         {HEATMAP_PATH, "--replay", dir / "two", "--quiet", "--publish", url, "--topic",
          "t/replay"}},
    };
    // Nothing waits for the broker at the start, so the first frames may go before the
    // connection is there; the end waits for it, and leaves the last frame's state.
    for (const Case& c : cases) {
        ChildProcess program(c.argv);
        EXPECT_EQ(program.ExitCode(20s), 0) << c.topic << ": " << LastLines(program.Err());
        const auto state = RetainedPayload(broker, c.topic + "/state");
        ASSERT_TRUE(state) << c.topic;
        EXPECT_EQ(json::parse(*state)["frame"], 2) << c.topic;
        EXPECT_EQ(RetainedPayload(broker, c.topic + "/availability"), "offline") << c.topic;
    }
}

// With --detect, what the detector found goes on the broker: each frame as /frame.json has it,
// the state with the count and occupancy, and discovery's two entities for them. The recorded
// scene has two people in view from its 88th frame to its 293rd; it is played at a pace that
// leaves the client's thread time to send its frames.
// With --door too, the door's totals and their two sensors.
TEST(MqttPublish, WithTheDetectorFramesAndStateCarryThePeople) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    Subscriber seen(broker, "t/people/#");
    ASSERT_TRUE(seen.Ready("t/people"));
    ChildProcess heatmap({HEATMAP_PATH, "--replay", std::string(TESTS_DATA_DIR) + "/people-2.rec",
                          "--speed", "16", "--frames", "200", "--detect", "--door", "left",
                          "--quiet", "--publish", broker.Url(), "--topic", "t/people",
                          "--ha-discovery"});
    ASSERT_EQ(heatmap.ExitCode(30s), 0) << LastLines(heatmap.Err());
    ASSERT_TRUE(seen.WaitForMessages("t/people/availability", 2, 10s));
    size_t withTwo = 0;
    for (const std::string& payload : seen.PayloadsOn("t/people/frame")) {
        const json frame = json::parse(payload);
        ASSERT_TRUE(frame["occupied"].is_boolean()) << payload.substr(0, 80);
        EXPECT_EQ(frame["persons"].size(), frame["people"].get<size_t>());
        withTwo += frame["people"] == 2;
    }
    EXPECT_GT(withTwo, 0u);
    bool retained = false;
    const auto state = RetainedPayload(broker, "t/people/state", &retained);
    ASSERT_TRUE(state);
    EXPECT_TRUE(retained);
    const json figures = json::parse(*state);
    EXPECT_EQ(figures["frame"], 200);
    EXPECT_EQ(figures["people"], 2);
    EXPECT_EQ(figures["occupied"], true);
    EXPECT_FALSE(figures.contains("persons"));
    // By frame 200 (50 s of the scene) one came in over the left edge, the other from below.
    EXPECT_EQ(figures["entered"], 1) << *state;
    EXPECT_EQ(figures["left"], 0) << *state;

    Subscriber later(broker, "homeassistant/#");
    ASSERT_TRUE(WaitFor([&] { return later.Lines().size() >= 8; }, 10s));
    std::set<std::string> topics;
    for (const std::string& line : later.Lines()) {
        const size_t space = line.find(' ', 2);
        EXPECT_EQ(line.substr(0, 2), "1 ") << line;
        topics.insert(line.substr(2, space - 2));
        EXPECT_EQ(json::parse(line.substr(space + 1))["state_topic"].is_null(),
                  line.find("/image/config") != std::string::npos)
            << line;
    }
    EXPECT_EQ(topics.size(), 8u);
    EXPECT_EQ(topics.count("homeassistant/binary_sensor/t_people/occupied/config"), 1u);
    EXPECT_EQ(topics.count("homeassistant/sensor/t_people/people/config"), 1u);
    EXPECT_EQ(topics.count("homeassistant/sensor/t_people/entered/config"), 1u);
    EXPECT_EQ(topics.count("homeassistant/sensor/t_people/left/config"), 1u);
}

namespace {

// heatmap --publish ARGS on a sensor of its own: refused (status 1, one line holding line; the
// frames before the refusal came are drawn) or still running with exactly the line given.
void ExpectRefusedOrConnected(const std::string& how, const std::vector<std::string>& args,
                              bool refused, const std::string& line,
                              const std::function<void()>& inChild = {}) {
    PtySensor sensor;
    std::vector<std::string> argv = {HEATMAP_PATH, "-d", sensor.path(), "--publish"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess heatmap(argv, inChild);
    if (!refused) {
        EXPECT_TRUE(WaitFor([&] { return heatmap.Err() == line; }, 20s))
            << how << ": " << LastLines(heatmap.Err());
        return;
    }
    EXPECT_EQ(heatmap.ExitCode(20s), 1) << how;
    EXPECT_EQ(LinesHolding(heatmap.Err(), "\n"), 1u) << how << ": " << LastLines(heatmap.Err());
    EXPECT_NE(heatmap.Err().find(line), std::string::npos)
        << how << ": " << LastLines(heatmap.Err());
}

}  // namespace

// A broker that wants a password and one that speaks TLS with a certificate for "localhost",
// with the right password and a wrong one in files.
class CredentialBrokers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(certificates.ok);
        ASSERT_TRUE(passwords.running());
        ASSERT_TRUE(tls.running());
        ASSERT_TRUE(clientCertificate.running());
        testing_support::WriteFile(dir / "right", "s3cret pass\n");
        testing_support::WriteFile(dir / "wrong", "secret pass\n");
    }

    testing_support::TestCertificates certificates{"localhost"};
    Mosquitto passwords{Mosquitto::Access::PASSWORD, "viewer", "s3cret pass"};
    Mosquitto tls{Mosquitto::Access::TLS, "", "", &certificates};
    Mosquitto clientCertificate{Mosquitto::Access::TLS_CLIENT_CERTIFICATE, "", "", &certificates};
    testing_support::TempDir dir;
};

TEST_F(CredentialBrokers, ARefusedFirstConnectionEndsTheRunWithTheBrokersReason) {
    const std::string pw = passwords.Url();
    const std::string refused = "heatmap: broker " + pw.substr(7) + ": connection refused: ";
    struct Case {
        std::string how;
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {"wrong password",
         {pw, "--mqtt-user", "viewer", "--mqtt-password-file", dir / "wrong"},
         refused + "not authorised\n"},
        {"no user", {pw}, refused + "not authorised\n"},
        {"wrong CA",
         {tls.Url("localhost"), "--mqtt-cafile", certificates.otherCaFile},
         "certificate verify failed"},
        {"host name",
         {tls.Url(), "--mqtt-cafile", certificates.caFile},
         "certificate verify failed"},
        {"no client certificate",
         {clientCertificate.Url("localhost"), "--mqtt-cafile", certificates.caFile},
         ": TLS: tlsv13 alert certificate required\n"},
        {"mqtt:// to TLS",
         {"mqtt://127.0.0.1:" + std::to_string(tls.port())},
         ": it speaks TLS on this port: use mqtts://\n"},
    };
    for (const Case& c : cases)
        ExpectRefusedOrConnected(c.how, c.args, true, c.line);
}

TEST_F(CredentialBrokers, TheRightOnesConnect) {
    ExpectRefusedOrConnected(
        "password file",
        {passwords.Url(), "--mqtt-user", "viewer", "--mqtt-password-file", dir / "right"}, false,
        ConnectedLine(passwords));
    ExpectRefusedOrConnected("CA and host",
                             {tls.Url("localhost"), "--mqtt-cafile", certificates.caFile}, false,
                             ConnectedLine(tls, "localhost"));
    // The password from the environment, where ps does not show it.
    PtySensor sensor;
    ChildProcess fromEnvironment({"/usr/bin/env", "MQTT_PASSWORD=s3cret pass", HEATMAP_PATH, "-d",
                                  sensor.path(), "--publish", passwords.Url(), "--mqtt-user",
                                  "viewer"});
    EXPECT_TRUE(WaitFor([&] { return fromEnvironment.Err() == ConnectedLine(passwords); }, 20s))
        << LastLines(fromEnvironment.Err());
}

// With Debian's hosts file localhost is ::1 first, where these brokers do not listen: each of
// its addresses is tried in turn, TLS still checks the name, and a retry says each address's
// reason.
TEST_F(CredentialBrokers, EveryAddressOfTheNameIsTriedInTurn) {
    const testing_support::DebianHosts hosts("127.0.0.1\ttavrel-other-name\n");
    if (const auto reason = hosts.Unavailable()) GTEST_SKIP() << *reason;
    Mosquitto plain;
    ASSERT_TRUE(plain.running());
    const std::string nobody = std::to_string(testing_support::FreeLoopbackPort());
    struct Case {
        std::string how;
        std::vector<std::string> args;
        bool refused;
        std::string line;
    };
    const Case cases[] = {
        {"plain", {plain.Url("localhost")}, false, ConnectedLine(plain, "localhost")},
        {"TLS",
         {tls.Url("localhost"), "--mqtt-cafile", certificates.caFile},
         false,
         ConnectedLine(tls, "localhost")},
        {"TLS, a name the certificate was not made for",
         {tls.Url("tavrel-other-name"), "--mqtt-cafile", certificates.caFile},
         true,
         "certificate verify failed"},
        {"nobody listening",
         {"mqtt://localhost:" + nobody},
         false,
         "heatmap: broker localhost:" + nobody +
             ": connection refused (::1, 127.0.0.1); retrying\n"},
    };
    for (const Case& c : cases)
        ExpectRefusedOrConnected(c.how, c.args, c.refused, c.line, hosts.InChild());
}

// As the publisher drew them: a turned one's 32 rows of 24 too.
TEST(MqttSubscribe, DrawsExactlyWhatThePublisherDrewAndSkipsWhatIsNoFrame) {
    struct Case {
        std::vector<std::string> turn;
        size_t rows;
    };
    for (const Case& c : {Case{{}, 24}, Case{{"--rotate", "90"}, 32}}) {
        Mosquitto broker;
        ASSERT_TRUE(broker.running());
        ChildProcess viewer(
            {HEATMAP_PATH, "--subscribe", broker.Url() + "/t/sub", "--frames", "4"});
        ASSERT_TRUE(WaitFor([&] { return viewer.Err() == ConnectedLine(broker); }, 10s))
            << LastLines(viewer.Err());
        // Until the viewer's subscription is surely in place, nothing it misses matters:
        // frames are compared from its first one on.
        ASSERT_TRUE(testing_support::PublishWithClient(broker, "t/sub/frame", "not a frame"));
        // At about 20 frames a second, as a sensor would, so that none need be dropped.
        PtySensor sensor(KnownReply, 50ms);
        std::vector<std::string> args = {"--topic", "t/sub"};
        args.insert(args.end(), c.turn.begin(), c.turn.end());
        ChildProcess publisher(Heatmap(sensor.path(), broker, args));
        ASSERT_EQ(viewer.ExitCode(30s), 0) << LastLines(viewer.Err());
        const std::vector<std::string> drawn = DrawingsIn(viewer.Out(), c.rows);
        ASSERT_EQ(drawn.size(), 4u) << c.rows << " rows:\n" << LastLines(viewer.Out());
        // Each frame as the publisher drew it, in order (a frame dropped on the way under
        // load would be left out, never changed).
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> published = DrawingsIn(publisher.Out(), c.rows);
                auto at = published.begin();
                for (const std::string& frame : drawn) {
                    at = std::find(at, published.end(), frame);
                    if (at == published.end()) return false;
                    ++at;
                }
                return true;
            },
            10s))
            << c.rows << " rows, drawn by the subscriber:\n"
            << LastLines(viewer.Out());
    }
}

TEST(MqttOptions, BadBrokerOptionsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--subscribe", "mqtt://h/t", "--record", "r"}, "--record excludes --subscribe"},
        {{"--subscribe", "mqtt://h/t", "-d", "/dev/ttyUSB0"}, "--device excludes --subscribe"},
        {{"--subscribe", "mqtt://h/t", "--baud", "9600"}, "--baud excludes --subscribe"},
        {{"--subscribe", "mqtt://h"},
         "--subscribe wants mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX, not "
         "'mqtt://h'"},
        {{"--publish", "http://h"},
         "--publish wants mqtt://HOST[:PORT] or mqtts://HOST[:PORT], not 'http://h'"},
        {{"--publish", "mqtt://h", "--topic", "a/+/b"},
         "--topic: the wildcards + and # cannot stand in a topic to publish to: \"a/+/b\""},
        {{"--publish", "mqtt://h", "--topic", "a//b"},
         "--topic: every level of a topic needs a name (no empty level, no leading or trailing "
         "/): \"a//b\""},
        {{"--topic", "a"}, "--topic requires --publish"},
        {{"--subscribe", "mqtt://h/t", "--max-fps", "0"},
         "--max-fps wants a number from 0.01 to 10000, not '0'"},
        {{"--subscribe", "mqtt://h/t", "--max-fps", "fast"},
         "--max-fps wants a number from 0.01 to 10000, not 'fast'"},
        {{"--max-fps", "5"}, "--max-fps requires --subscribe or --fleet"},
        {{"--ha-discovery"}, "--ha-discovery requires --publish"},
        {{"--mqtt-user", "u"}, "the --mqtt- options want --publish or --subscribe"},
        {{"--publish", "mqtt://h", "--mqtt-cafile", "ca"},
         "--mqtt-cafile, --mqtt-cert and --mqtt-key want an mqtts:// broker"},
        {{"--publish", "mqtts://h", "--mqtt-cert", "c"}, "--mqtt-cert and --mqtt-key go together"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HEATMAP_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testing_support::ExpectUsageError(argv, c.message);
    }
}

// After a first success, a TLS refusal is one more loss: said once and retried with the backoff.
TEST_F(CredentialBrokers, ATlsRefusalAfterAFirstSuccessIsRetried) {
    PtySensor sensor;
    ChildProcess heatmap({HEATMAP_PATH, "-d", sensor.path(), "--publish", tls.Url("localhost"),
                          "--mqtt-cafile", certificates.caFile});
    const std::string connected = ConnectedLine(tls, "localhost");
    ASSERT_TRUE(WaitFor([&] { return heatmap.Err() == connected; }, 10s))
        << LastLines(heatmap.Err());
    // heatmap is held while the broker comes back, so that its retry 1 s after the loss finds
    // the new broker however long that takes on a loaded machine.
    heatmap.Signal(SIGSTOP);
    tls.Stop();
    tls.Reconfigure(Mosquitto::Access::TLS_CLIENT_CERTIFICATE);
    const bool started = tls.Start();
    heatmap.Signal(SIGCONT);
    ASSERT_TRUE(started);
    const std::string broker = "heatmap: broker localhost:" + std::to_string(tls.port()) + ": ";
    // A broker stopped while its TLS session has bytes on the way resets the connection rather
    // than closing it (on a loaded machine, often): either is the loss, said as it was.
    const auto toldAfter = [&](const std::string& loss) {
        return connected + broker + loss + "; retrying\n" + broker +
               "TLS: tlsv13 alert certificate required; retrying\n";
    };
    std::string told;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const char* loss :
                 {"the broker closed the connection", "connection reset by peer"}) {
                if (heatmap.Err() == toldAfter(loss)) told = toldAfter(loss);
            }
            return !told.empty();
        },
        10s))
        << LastLines(heatmap.Err());
    // The retries 1 and 2 s later are refused too, and say nothing more.
    std::this_thread::sleep_for(4s);
    EXPECT_FALSE(heatmap.WaitForExit(0ms));
    EXPECT_TRUE(PrintedExactly(heatmap.Err(), told));
}

// What the broker options name must be usable before anything is opened: topics within MQTT's
// bound, a password file that is a small regular file, certificates that can be read.
TEST(MqttOptions, TopicsOverMqttsBoundAndUnusableFilesAreUsageErrors) {
    testing_support::TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    testing_support::WriteFile(dir / "large", std::string(4097, 'p'));
    const std::string over = std::string(65536 - std::string("/availability").size(), 'a');
    const std::string bound =
        ": the longest topic made from the prefix would be 65536 bytes, "
        "over MQTT's bound of 65,535";
    const auto password = [&](const std::string& file) {
        return std::vector<std::string>{
            "--publish", "mqtt://h", "--mqtt-user", "u", "--mqtt-password-file", file};
    };
    const std::string missing = dir / "missing";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--publish", "mqtt://h", "--topic", over}, "--topic" + bound},
        {{"--subscribe", "mqtt://h/" + over}, "--subscribe" + bound},
        {password("/dev/zero"), "the password file \"/dev/zero\" is not a regular file"},
        {password(dir / "fifo"),
         "the password file \"" + dir / "fifo" + "\" is not a regular file"},
        {password(dir / "folder"),
         "the password file \"" + dir / "folder" + "\" is not a regular file"},
        {password(dir / "large"), "the password file \"" + dir / "large" + "\" is over 4 KiB"},
        {password(missing),
         "the password file \"" + missing + "\" cannot be read: No such file or directory"},
        {{"--publish", "mqtts://h", "--mqtt-cafile", missing},
         "cannot read --mqtt-cafile \"" + missing + "\": No such file or directory"},
        {{"--publish", "mqtts://h", "--mqtt-cert", missing, "--mqtt-key", missing},
         "cannot read --mqtt-cert \"" + missing + "\": No such file or directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HEATMAP_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testing_support::ExpectUsageError(argv, c.message);
    }
}

// Ctrl-C or SIGTERM ends a scrolling or quiet publisher as its frame limit does: the state of
// its last frame, offline, and a clean DISCONNECT (no will); then the process ends by the
// signal.
TEST(MqttPublish, ASignalEndsWithTheLastStateOfflineAndACleanDisconnect) {
    Mosquitto broker;
    ASSERT_TRUE(broker.running());
    const std::pair<int, std::vector<std::string>> cases[] = {{SIGINT, {}}, {SIGTERM, {"--quiet"}}};
    for (const auto& [signal, extra] : cases) {
        const std::string topic = "t/signal" + std::to_string(signal);
        Subscriber seen(broker, topic + "/availability");
        ASSERT_TRUE(seen.Ready(topic));
        PtySensor sensor(KnownReply, 50ms);
        std::vector<std::string> args = {"--topic", topic};
        args.insert(args.end(), extra.begin(), extra.end());
        ChildProcess heatmap(Heatmap(sensor.path(), broker, args),
                             testing_support::InterruptibleChild);
        ASSERT_TRUE(WaitFor([&] { return sensor.answered() >= 30; }, 20s))
            << LastLines(heatmap.Err());
        heatmap.Signal(signal);
        const std::optional<int> status = heatmap.WaitForExit(3s);
        ASSERT_TRUE(status) << signal;
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
        const auto state = RetainedPayload(broker, topic + "/state");
        ASSERT_TRUE(state);
        EXPECT_GE(json::parse(*state)["frame"].get<int>(), sensor.answered() - 1) << signal;
        EXPECT_TRUE(seen.WaitForMessages(topic + "/availability", 2, 5s));
        EXPECT_EQ(seen.PayloadsOn(topic + "/availability"),
                  (std::vector<std::string>{"online", "offline"}));
    }
    // heatmap's clients are those with its keepalive of 30 s; mosquitto's tools have 60.
    const std::string log = broker.Log();
    size_t clean = 0;
    for (size_t at = log.find(", k30)"); at != std::string::npos; at = log.find(", k30)", at + 1)) {
        const size_t id = log.rfind(" as ", at) + 4;
        const std::string client = log.substr(id, log.find(' ', id) - id);
        EXPECT_EQ(log.find("Client " + client + " closed its connection."), std::string::npos)
            << client;
        clean += log.find("Client " + client + " disconnected.") != std::string::npos;
    }
    EXPECT_EQ(clean, 2u) << LastLines(log);
}
