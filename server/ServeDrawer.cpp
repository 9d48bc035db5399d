/*
 * Starts the server before writing its URL, so the line appears only once browsers can connect.
 */
#include "server/ServeDrawer.hpp"

namespace vz::heatmap {

ServeDrawer::ServeDrawer(const ServeSettings& settings, std::ostream& log) : server_(settings) {
    const std::string line = "serving " + UrlOf(settings.address) + "\n";
    log.write(line.data(), static_cast<std::streamsize>(line.size()));
    log.flush();
}

}  // namespace vz::heatmap
