#pragma once

#include "app/ViewerOptions.hpp"
#include "detect/DetectSettings.hpp"
#include "mqtt/MqttSettings.hpp"
#include "server/ServeSettings.hpp"
#include "viewer/live/LiveView.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/term/ColourRows.hpp"

namespace vz::heatmap {

// Each part's settings from the options, made here once: the parts know no options.

// The frame limit, the turn of the grid and whether bad replies are skipped.
LoopSettings LoopSettingsOf(const ViewerOptions& options);
// The pictures' range, scale and smoothing.
PictureSettings PictureSettingsOf(const ViewerOptions& options);
// The live view's colour choice, range and pictures.
LiveSettings LiveSettingsOf(const ViewerOptions& options);
// --serve's address and pictures; throws std::invalid_argument for an address it cannot take.
ServeSettings ServeSettingsOf(const ViewerOptions& options);
// The detector's, with --detect-margin.
DetectSettings DetectSettingsOf(const ViewerOptions& options);
// The broker of --publish or --subscribe, with the credentials (the password read now from
// --mqtt-password-file or MQTT_PASSWORD) and certificates.
BrokerSettings BrokerSettingsOf(const ViewerOptions& options);
// --publish's broker, topic prefix (by default from the host's name and the device's), picture
// and discovery.
PublishSettings PublishSettingsOf(const ViewerOptions& options);
// The prefix --publish's topics are under: --topic, or tavrel/HOST/DEVICE.
std::string TopicPrefixOf(const ViewerOptions& options);
// The prefix of --subscribe's URL.
std::string SubscribedPrefixOf(const ViewerOptions& options);
// --subscribe's broker and prefix.
SubscribeSettings SubscribeSettingsOf(const ViewerOptions& options);
// The look of the cells, from NO_COLOR and COLORTERM in the environment.
CellLook CellLookOf(const ViewerOptions& options, int terminalColours);

}  // namespace vz::heatmap
