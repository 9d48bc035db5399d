#pragma once

#include <optional>
#include <string>

namespace vz::heatmap {

// The password in a password file: its first line, without the line feed (or "\r\n") that
// ends it. Throws std::runtime_error naming the file when it cannot be read.
std::string PasswordFromFile(const std::string& path);

// The broker password: from the file when one is named, else from the environment variable
// MQTT_PASSWORD, else nothing. Never from the command line, where ps would show it.
std::optional<std::string> BrokerPassword(const std::string& passwordFile);

}  // namespace vz::heatmap
