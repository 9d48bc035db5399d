#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/outputs/OutputDriver.hpp"

namespace vz::heatmap {

struct PublishOptions {
    std::string publish;                     // mqtt[s]://HOST[:PORT]; empty for none
    std::string topic;                       // the prefix; empty: tavrel/HOST/DEVICE
    uint64_t publishImageEvery = 1;          // seconds between pictures; 0 for none
    std::optional<std::string> haDiscovery;  // Home Assistant's discovery prefix
};

// --publish: the frames, their figures and pictures to an MQTT broker, with Home Assistant's
// discovery when asked. It opens before the live view, so that a broker's refusal (which it
// throws as BrokerRefused) reads as a plain line.
struct PublishDriver : NoChecks {
    using Options = PublishOptions;
    static constexpr Opens kOpens = Opens::kBeforeLive;
    static void AddOptions(CLI::App& app, ViewerOptions& options);
    static std::unique_ptr<FrameOutput> Open(const ViewerOptions& options, OutputRun& run);
};

// The prefix --publish's topics are under: --topic, or tavrel/HOST/DEVICE (with the device's
// serial number where it has one).
std::string TopicPrefixOf(const ViewerOptions& options);

}  // namespace vz::heatmap
