/*
 * Starts the server, then logs where to open it; a failed bind throws before any line is written.
 */
#include "server/ServeOutput.hpp"

#include "server/WhereToOpen.hpp"

namespace vz::heatmap {

ServeOutput::ServeOutput(const ServeSettings& settings, std::ostream& log) : server_(settings) {
    const ServeAddress& address = settings.address;
    const std::string line = "serving " + WhereToOpen(address, AddressesServedAt(address)) + "\n";
    log.write(line.data(), static_cast<std::streamsize>(line.size()));
    log.flush();
}

}  // namespace vz::heatmap
