#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "app/ViewerOptions.hpp"

namespace vz::heatmap {

// The options of publishing to a broker (--publish, --topic, --publish-image-every,
// --ha-discovery) and of the broker's credentials and certificates, shared by heatmap and
// heatmap-demo.
void AddPublishOptions(CLI::App& app, ViewerOptions& options);

// --subscribe, heatmap's own: frames from a broker instead of a device. Add it after the line
// and keep options, some of which it excludes.
void AddSubscribeOptions(CLI::App& app, ViewerOptions& options);

// What is wrong with the broker options together, as a usage complaint: a credential or
// certificate without a broker, a certificate without its key, a CA file without mqtts.
std::optional<std::string> CheckBrokerOptions(const ViewerOptions& options);

}  // namespace vz::heatmap
