// heatmap --fleet end to end: a mosquitto of the test's own, several heatmap-demo publishers
// (one turned, one counting people), and the fleet read over loopback HTTP, from its CSV and
// in a tmux pane.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/DecodedPng.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/Lines.hpp"
#include "tests/support/Mosquitto.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/Tmux.hpp"
#include "tests/support/Wait.hpp"

using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::ChildProcess;
using testing_support::LastLines;
using testing_support::Mosquitto;
using testing_support::Subscriber;
using testing_support::Tmux;
using testing_support::WaitFor;

namespace {

// Runs heatmap --fleet against a private broker fed by real heatmap-demo processes, and reads the
// result back over HTTP, from the CSV and pictures, or from a tmux screen. The Fleet fixture
// starts the broker and then three Publishers; a test then starts a FleetViewer, checks serving(),
// and polls with WaitFor, because sensors turn up as their messages arrive. kPrefix ties the sides
// together: publishers send under it and the viewer is pointed at it, so a sensor's name is what
// follows it in the topic. The option errors need no broker.
constexpr const char* kPrefix = "bldg";

// The publishers, by name: heatmap-demo with --publish to the broker under bldg/NAME.
class Publishers {
public:
    // Keeps a reference, so the broker must outlive this object.
    explicit Publishers(const Mosquitto& broker) : broker_(broker) {}
    void Start(const std::string& name, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {HEATMAP_DEMO_PATH, "--quiet",
                                         "--publish",       broker_.Url(),
                                         "--topic",         std::string(kPrefix) + "/" + name};
        argv.insert(argv.end(), extra.begin(), extra.end());
        // The new process is started before the old one under that name is destroyed by the
        // assignment; a test that restarts a publisher kills it first.
        running_[name] = std::make_unique<ChildProcess>(argv);
        extra_[name] = extra;
    }
    // The ended process keeps its entry until Restart replaces it. A name that was not started
    // makes at() throw.
    void Kill(const std::string& name) { running_.at(name)->Kill(); }
    // Starts with the options stored the first time, so a turned or counting publisher comes back
    // as it was.
    void Restart(const std::string& name) { Start(name, extra_.at(name)); }

private:
    const Mosquitto& broker_;
    std::map<std::string, std::unique_ptr<ChildProcess>> running_;
    std::map<std::string, std::vector<std::string>> extra_;
};

// heatmap --fleet on the broker, serving on a free loopback port.
class FleetViewer {
public:
    // port_ is set before the body runs, because the arguments and the awaited line both contain
    // it.
    FleetViewer(const Mosquitto& broker, const std::vector<std::string>& extra)
        : port_(testing_support::FreeLoopbackPort()) {
        std::vector<std::string> argv = {HEATMAP_PATH, "--fleet", broker.Url() + "/" + kPrefix,
                                         "--serve", "127.0.0.1:" + std::to_string(port_)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        process_ = std::make_unique<ChildProcess>(argv);
        const std::string serving = "serving http://127.0.0.1:" + std::to_string(port_) + "/";
        // The viewer announces its address on standard error once it serves. A constructor cannot
        // use ASSERT, so the outcome is kept, and the tests check serving() before they ask for
        // pages.
        serving_ = WaitFor([&] { return process_->Err().find(serving) != std::string::npos; }, 10s);
    }
    bool serving() const { return serving_; }
    ChildProcess& process() { return *process_; }
    // Gives nothing both when there is no connection and when the status is not 200. status is
    // written only when an answer came, so it tells a 404 from a server that could not be reached.
    std::optional<std::string> Get(const std::string& path, int* status = nullptr) const {
        httplib::Client client("127.0.0.1", port_);
        const auto answer = client.Get(path);
        if (!answer) return std::nullopt;
        if (status != nullptr) *status = answer->status;
        if (answer->status != 200) return std::nullopt;
        return answer->body;
    }
    json Sensors() const {
        const auto body = Get("/sensors.json");
        // A failed request looks like an empty list, so a caller that polls simply tries again.
        return body ? json::parse(*body) : json::array();
    }
    // The sensor's entry in the list; null while it is not there.
    json Entry(const std::string& name) const {
        for (const json& entry : Sensors()) {
            if (entry["name"] == name) return entry;
        }
        return nullptr;
    }
    std::string Tail() { return LastLines(process_->Err()); }

private:
    uint16_t port_;
    std::unique_ptr<ChildProcess> process_;
    bool serving_ = false;
};

// Keeps the order of the list, so comparing the result with allThree checks the sorting too.
std::vector<std::string> NamesIn(const json& sensors) {
    std::vector<std::string> names;
    for (const json& entry : sensors)
        names.push_back(entry["name"]);
    return names;
}

// Gives each test its own broker and three publishers: a plain one, one turned by 90 degrees whose
// name contains a slash, and one that counts people.
class Fleet : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing broker is
        // reported once and not as a series of timeouts.
        ASSERT_TRUE(broker.running()) << "mosquitto did not start";
        publishers.Start("kitchen");
        publishers.Start("host1/turned", {"--rotate", "90"});
        publishers.Start("office", {"--detect", "--people", "2"});
    }
    // Declared before publishers, which holds a reference to it: members are built in this order
    // and destroyed in reverse, so the publishers go first.
    Mosquitto broker;
    Publishers publishers{broker};
    // In name order, which is not the order SetUp starts them in, so a list in order of arrival
    // would not pass by design of the test.
    const std::vector<std::string> allThree{"host1/turned", "kitchen", "office"};
};

}  // namespace

TEST_F(Fleet, ListsEverySensorInNameOrderAndServesEachAsPublished) {
    // Listens before the viewer starts, so that the frames the viewer takes in are also recorded
    // here for comparison.
    Subscriber published(broker, std::string(kPrefix) + "/#");
    FleetViewer fleet(broker, {"--quiet"});
    ASSERT_TRUE(fleet.serving()) << fleet.Tail();
    ASSERT_TRUE(WaitFor([&] { return NamesIn(fleet.Sensors()) == allThree; }, 10s))
        << fleet.Sensors().dump() << "\n"
        << fleet.Tail();
    for (const std::string& name : allThree) {
        std::optional<std::string> body;
        // A sensor can be listed before its first frame is there, so the page is polled; the
        // lambda leaves the body behind for the lines below.
        ASSERT_TRUE(WaitFor(
            [&] { return (body = fleet.Get("/sensor/" + name + "/frame.json")).has_value(); }, 5s))
            << name;
        const json served = json::parse(*body);
        // The same frame as its publisher sent it.
        const std::string topic = std::string(kPrefix) + "/" + name + "/frame";
        std::optional<json> sent;
        // The viewer may have a frame before this subscriber does, so the search through the
        // payloads is repeated until one has the same frame number.
        ASSERT_TRUE(WaitFor(
            [&] {
                for (const std::string& payload : published.PayloadsOn(topic)) {
                    const json frame = json::parse(payload);
                    if (frame["frame"] == served["frame"]) sent = frame;
                }
                return sent.has_value();
            },
            5s))
            << name << " frame " << served["frame"];
        // Compares parsed JSON, so the order of keys and the spacing do not matter, but every
        // value does.
        EXPECT_EQ(served, *sent) << name;
        const json entry = fleet.Entry(name);
        EXPECT_EQ(entry["online"], true);
        for (const char* figure : {"frame", "time", "min", "max", "mean"})
            EXPECT_TRUE(entry.contains(figure)) << name << " " << figure;
        // Only office runs with --detect, so the other entries must lack the figure altogether
        // instead of reporting 0.
        EXPECT_EQ(entry.contains("people"), name == "office") << entry.dump();
    }
    // The sensor has 24 rows of 32 columns; turned by 90 degrees it has 32 rows. The slash in the
    // name is part of the path here.
    EXPECT_EQ(json::parse(*fleet.Get("/sensor/host1/turned/frame.json"))["rows"], 32);
    int status = 0;
    // An unknown sensor, a known one without the closing slash, an empty name, a frame without a
    // sensor and an unknown page are all answered with 404.
    for (const char* path : {"/sensor/nobody/frame.json", "/sensor/nobody/", "/sensor/kitchen",
                             "/sensor//frame.json", "/frame.json", "/sensor/kitchen/other"}) {
        EXPECT_FALSE(fleet.Get(path, &status));
        EXPECT_EQ(status, 404) << path;
    }
    EXPECT_TRUE(fleet.Get("/sensor/office/frame.png"));
    EXPECT_TRUE(fleet.Get("/sensor/office/"));
    EXPECT_TRUE(fleet.Get("/"));
}

TEST_F(Fleet, AKilledPublisherIsOfflineWithinThreeSecondsAndItsReturnClearsIt) {
    FleetViewer fleet(broker, {"--quiet"});
    ASSERT_TRUE(fleet.serving()) << fleet.Tail();
    ASSERT_TRUE(WaitFor([&] { return NamesIn(fleet.Sensors()) == allThree; }, 10s)) << fleet.Tail();
    publishers.Kill("kitchen");
    const auto killed = std::chrono::steady_clock::now();
    // While the list cannot be read, Entry is null and its "online" is null too, which does not
    // equal false, so a failed request is not mistaken for an offline sensor. Waiting up to 5 s
    // lets a late change be seen and then judged against the 3 s below.
    ASSERT_TRUE(WaitFor([&] { return fleet.Entry("kitchen")["online"] == false; }, 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 3s);
    EXPECT_EQ(fleet.Entry("office")["online"], true) << "the others go on";
    publishers.Restart("kitchen");
    EXPECT_TRUE(WaitFor([&] { return fleet.Entry("kitchen")["online"] == true; }, 10s));
}

TEST_F(Fleet, ViewsAtMostMaxSensorsAndSaysSoOnce) {
    FleetViewer fleet(broker, {"--quiet", "--max-sensors", "2"});
    ASSERT_TRUE(fleet.serving()) << fleet.Tail();
    ASSERT_TRUE(WaitFor(
        [&] { return fleet.process().Err().find("--max-sensors") != std::string::npos; }, 10s))
        << fleet.Tail();
    // Leaves time for more frames of the sensor left out, which could bring a second message or a
    // third entry if the limit did not hold.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(fleet.Sensors().size(), 2u) << fleet.Sensors().dump();
    const std::string err = fleet.process().Err();
    // The first and last places of the text are the same only if it occurs once.
    EXPECT_EQ(err.find("--max-sensors"), err.rfind("--max-sensors")) << LastLines(err);
    // Which sensor is left out depends on whose message comes first, so the pattern accepts any
    // name.
    EXPECT_TRUE(std::regex_search(
        err,
        std::regex("heatmap: more than 2 sensors; [^ ]+ and any others after it are not viewed")))
        << LastLines(err);
}

TEST_F(Fleet, BadPayloadsOnOneSensorLeaveTheOthersAndTheCsvAndPicturesNameEachSensor) {
    testing_support::TempDir dir;
    const std::string csv = dir.path() + "/fleet.csv";
    // --frames ends the viewer after 60 frames of the three sensors together, which is why the
    // file is checked for 60 lines and not for 60 a sensor.
    FleetViewer fleet(
        broker, {"--quiet", "--csv", csv, "--frames", "60", "--snapshot", dir.path() + "/%s.png"});
    ASSERT_TRUE(fleet.serving()) << fleet.Tail();
    const std::string bad = std::string(kPrefix) + "/broken/frame";
    // Text that is not JSON, readings without a shape, and a 5 by 5 shape with no readings. They
    // go out under a fourth name, broken, which must not appear in the CSV.
    for (const std::string& payload : {std::string("not json"), std::string("{\"readings\":[1,2]}"),
                                       std::string("{\"rows\":5,\"cols\":5,\"readings\":[]}")}) {
        ASSERT_TRUE(testing_support::PublishWithClient(broker, bad, payload));
    }
    EXPECT_EQ(fleet.process().ExitCode(30s), 0) << fleet.Tail();
    std::ifstream in(csv);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header.substr(0, 24), "time,sensor,r0c0,r0c1,r0");
    EXPECT_EQ(header.substr(header.size() - 29), "r23c30,r23c31,people,occupied");
    std::set<std::string> sensors;
    size_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const size_t first = line.find(','), second = line.find(',', first + 1);
        sensors.insert(line.substr(first + 1, second - first - 1));
        // A line has time, sensor, 768 readings, people and occupied: 772 fields, so 771 commas. A
        // turned frame has 32 x 24 readings, also 768, so it fits the same header.
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 2 + 768 + 1) << line.substr(0, 80);
        // A closing comma means that occupied is empty. That must hold for the sensors that do not
        // count people and not for office.
        EXPECT_EQ(line.substr(line.find(',') + 1, 6) == "office", line.back() != ',')
            << "people where the publisher counts them: " << line.substr(0, 40);
    }
    EXPECT_EQ(lines, 60u);
    // Equality checks both ways: the three good sensors each got at least one line, and broken got
    // none.
    EXPECT_EQ(sensors, std::set<std::string>(allThree.begin(), allThree.end()));
    // Each sensor's last picture, named for it, in its shape.
    for (const auto& [name, tall] : {std::pair<std::string, bool>{"host1_turned", true},
                                     {"kitchen", false},
                                     {"office", false}}) {
        std::ifstream file(dir.path() + "/" + name + ".png");
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        const auto png = testing_support::DecodePng(bytes);
        ASSERT_TRUE(png.ok) << name << ": " << png.error;
        EXPECT_EQ(png.height > png.width, tall) << name << " " << png.width << " x " << png.height;
    }
}

TEST(FleetOptions, DevicesRecordingsAndOtherBrokersAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Three kinds of refusal: options that belong to a single sensor's view, values out of form or
    // range, and picture names that would not keep the sensors apart. With --snapshot-every the
    // name needs the frame's number as well as %s. --max-sensors is also tried without --fleet.
    const Case cases[] = {
        {{"--fleet", "mqtt://h/b", "-d", "/dev/ttyUSB0"}, "--device excludes --fleet"},
        {{"--fleet", "mqtt://h/b", "--replay", "r"}, "--replay excludes --fleet"},
        {{"--fleet", "mqtt://h/b", "--record", "r"}, "--record excludes --fleet"},
        {{"--fleet", "mqtt://h/b", "--publish", "mqtt://h"}, "--publish excludes --fleet"},
        {{"--fleet", "mqtt://h/b", "--subscribe", "mqtt://h/b"}, "--subscribe excludes --fleet"},
        {{"--fleet", "mqtt://h/b", "--rotate", "90"}, "--rotate excludes --fleet"},
        {{"--fleet", "mqtt://h/b", "--detect"}, "--detect excludes --fleet"},
        {{"--fleet", "mqtt://h"},
         "--fleet wants mqtt://HOST[:PORT]/PREFIX or mqtts://HOST[:PORT]/PREFIX, not 'mqtt://h'"},
        {{"--max-sensors", "3"}, "--max-sensors requires --fleet"},
        {{"--fleet", "mqtt://h/b", "--max-sensors", "0"},
         "--max-sensors wants a whole number from 1 to 1024, not '0'"},
        {{"--fleet", "mqtt://h/b", "--snapshot", "a.png"},
         "--snapshot wants a name with one %s for the sensor's name (with --fleet), not 'a.png'"},
        {{"--fleet", "mqtt://h/b", "--snapshot", "%s.png", "--snapshot-every", "5"},
         "--snapshot wants a name with one %s and one %d or %0Nd for the frame's number (with "
         "--fleet and --snapshot-every), not '%s.png'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {HEATMAP_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        testing_support::ExpectUsageError(argv, c.message);
    }
}

TEST_F(Fleet, TilesInATerminalNameEachSensorOnceGreyTheOfflineAndOpenOneWithEnter) {
    if (const auto why = Tmux::Unavailable()) GTEST_SKIP() << *why;
    // The pane is 160 by 48 characters, and COLORTERM is set through env so that the colours do
    // not depend on the caller's terminal.
    Tmux tmux({"env", "COLORTERM=truecolor", HEATMAP_PATH, "--fleet", broker.Url() + "/" + kPrefix,
               "--live"},
              160, 48);
    ASSERT_TRUE(tmux.started);
    ASSERT_TRUE(tmux.WaitFor(std::regex("^sensors 3  online 3  people [0-9]"), 10s))
        << LastLines(tmux.Run({"capture-pane", "-p"}).value_or(""));
    // A tile is drawn with its sensor's first frame, which may come after its state.
    EXPECT_TRUE(tmux.WaitFor(std::regex("\u2580\u2580\u2580\u2580"), 10s)) << "half blocks";
    const std::string screen = tmux.Run({"capture-pane", "-p"}).value_or("");
    for (const std::string& name : allThree) {
        // The tile's title is the name followed by its maximum. If its first place is also the
        // last place of the bare name, the name does not occur again further on.
        const size_t at = screen.find(name + "  max ");
        EXPECT_NE(at, std::string::npos) << name;
        EXPECT_EQ(at, screen.rfind(name)) << name << " is named once";
    }
    // The README's picture of the tiles is this screen (tools/capture-picture makes it a PNG).
    if (const char* capture = std::getenv("FLEET_CAPTURE")) {
        std::this_thread::sleep_for(1s);  // a few frames more of each
        std::ofstream(capture) << tmux.Colours();
    }
    publishers.Kill("kitchen");
    // The tile keeps showing a maximum after its publisher is gone, with the word offline added,
    // and the count in the top line drops to 2 of 3.
    EXPECT_TRUE(tmux.WaitFor(std::regex("kitchen  max [0-9.]+  offline"), 5s));
    EXPECT_TRUE(tmux.WaitFor(std::regex("^sensors 3  online 2 "), 5s));
    // The first tile is selected; Enter shows it alone, as the live view does; Esc comes back.
    tmux.Type("Enter");
    // host1/turned comes first in name order, so it is the tile Enter opens, and its name closes
    // the status line of the single view.
    EXPECT_TRUE(tmux.WaitFor(std::regex("frame [0-9]+ .*host1/turned$"), 5s))
        << LastLines(tmux.Run({"capture-pane", "-p"}).value_or(""));
    tmux.Type("Escape");
    EXPECT_TRUE(tmux.WaitFor(std::regex("^sensors 3  online 2 "), 5s));
    tmux.Type("q");
    // Either sign of an ended program will do: the pane no longer reports 0 for dead, or the
    // session has gone and has no name to show.
    EXPECT_TRUE(WaitFor([&] { return tmux.Show("#{pane_dead}") != "0"; }, 5s) ||
                tmux.Show("#{session_name}").empty());
}
