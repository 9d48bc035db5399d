#include "ports/SerialNumberOf.hpp"

#include <filesystem>

namespace vz::heatmap {

namespace {

// Where a path leads, its links followed as far as they exist; the path itself when that fails.
std::filesystem::path Resolved(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, failed);
    return failed ? std::filesystem::path(path) : resolved;
}

}  // namespace

std::string SerialNumberOf(const std::string& device,
                           const std::vector<vz::Tavrel::PortInfo>& ports) {
    const std::filesystem::path wanted = Resolved(device);
    for (const vz::Tavrel::PortInfo& port : ports) {
        if (Resolved(port.path) == wanted) return port.serialNumber;
    }
    return "";
}

}  // namespace vz::heatmap
