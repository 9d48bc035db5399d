/*
 * Finds the broker password, where a named file that cannot be read is an error and does not fall
 * back to the environment.
 */
#include "mqtt/Password.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace vz::heatmap {

std::string PasswordFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read the password file \"" + path +
                                 "\": " + std::strerror(errno));
    }
    std::string line;
    // An empty file leaves line empty, so the result is an empty password, not a missing one.
    std::getline(file, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> BrokerPassword(const std::string& passwordFile) {
    if (!passwordFile.empty()) return PasswordFromFile(passwordFile);
    if (const char* fromEnvironment = std::getenv("MQTT_PASSWORD")) return fromEnvironment;
    return std::nullopt;
}

}  // namespace vz::heatmap
