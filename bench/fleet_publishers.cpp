// fleet-publishers: many sensors publishing at once into a broker, for bench/fleet.py. Each is
// a client of its own (its will, availability and retained state, as heatmap --publish sends
// them) with a warm body moving over its frames, at a steady pace; one process, so that the
// publishers cost the machine little beside what is measured.
//
// Usage: fleet-publishers URL PREFIX COUNT FPS SECONDS
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "mqtt/MqttClient.hpp"
#include "mqtt/StateJson.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/keep/FrameJson.hpp"

using namespace vz::heatmap;
using Clock = std::chrono::steady_clock;

namespace {

// A room at 21 degrees with someone at 34 walking round it, sensor by sensor a step apart.
Frame SceneFrame(size_t sensor, uint64_t number) {
    Frame frame;
    frame.number = number;
    frame.time = std::chrono::system_clock::now();
    frame.readings.resize(kSensor.grid.cells());
    const double angle = 0.05 * static_cast<double>(number + sensor * 7);
    const double row = 11.5 + 7 * std::sin(angle), column = 15.5 + 11 * std::cos(angle);
    for (size_t i = 0; i < frame.readings.size(); ++i) {
        const double dr = static_cast<double>(i / kSensor.grid.columns) - row;
        const double dc = static_cast<double>(i % kSensor.grid.columns) - column;
        const double warmth = 13 * std::exp(-(dr * dr + dc * dc) / 8);
        frame.readings[i] = static_cast<float>(std::round((21 + warmth) * 100) / 100);
    }
    frame.grid = Arrange(frame.readings, Flip::NONE, Rotation::R0);
    return frame;
}

struct Publisher {
    std::string prefix;
    std::unique_ptr<MqttClient> client;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: fleet-publishers URL PREFIX COUNT FPS SECONDS\n";
        return 2;
    }
    const std::optional<BrokerUrl> url = ParseBrokerUrl(argv[1]);
    const size_t count = std::strtoul(argv[3], nullptr, 10);
    const double fps = std::strtod(argv[4], nullptr);
    const auto end = Clock::now() + std::chrono::seconds(std::strtoul(argv[5], nullptr, 10));
    if (!url || count == 0 || !(fps > 0)) return 2;
    std::vector<Publisher> publishers(count);
    for (size_t i = 0; i < count; ++i) {
        Publisher& publisher = publishers[i];
        publisher.prefix = std::string(argv[2]) + "/room" + std::to_string(i);
        BrokerSettings broker;
        broker.address = url->address;
        ClientHooks hooks;
        hooks.connected = [prefix = publisher.prefix](MqttClient& client) {
            client.Publish(prefix + "/availability", "online", 1, true, false);
        };
        publisher.client = std::make_unique<MqttClient>(
            broker, LastWill{publisher.prefix + "/availability", "offline"}, hooks);
        publisher.client->AwaitFirstAnswer(std::chrono::seconds(5));
    }
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / fps));
    auto due = Clock::now();
    for (uint64_t number = 1; Clock::now() < end; ++number) {
        for (size_t i = 0; i < count; ++i) {
            const Frame frame = SceneFrame(i, number);
            publishers[i].client->Publish(publishers[i].prefix + "/frame", FrameJson(frame), 0,
                                          false);
            if (number % static_cast<uint64_t>(std::max(1.0, fps)) == 0) {
                publishers[i].client->Publish(publishers[i].prefix + "/state",
                                              StateJson(frame, fps), 1, true);
            }
        }
        due += period;
        std::this_thread::sleep_until(due);
    }
    for (Publisher& publisher : publishers) {
        publisher.client->Publish(publisher.prefix + "/availability", "offline", 1, true, false);
        publisher.client->Stop(std::chrono::seconds(2));
    }
    return 0;
}
