#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace vz::heatmap {

constexpr size_t kLargestPasswordFile = 4096;

// The password in a password file: its first line, without the line feed (or "\r\n") that
// ends it. Only a regular file of at most kLargestPasswordFile bytes is read; a FIFO, a device
// or a folder is refused without waiting on it. Throws std::runtime_error naming the file,
// with the reason.
std::string PasswordFromFile(const std::string& path);

// The broker password: from the file when one is named, else from the environment variable
// MQTT_PASSWORD, else nothing. Never from the command line, where ps would show it.
std::optional<std::string> BrokerPassword(const std::string& passwordFile);

}  // namespace vz::heatmap
