#include "fleet/serve/FleetServer.hpp"

#include "server/WhereToOpen.hpp"

namespace vz::heatmap {

FleetServer::FleetServer(const ServeSettings& settings, std::ostream& log)
    : routes_(hub_, settings), server_(settings, &routes_) {
    const ServeAddress& address = settings.address;
    const std::string line = "serving " + WhereToOpen(address, AddressesServedAt(address)) + "\n";
    log.write(line.data(), static_cast<std::streamsize>(line.size()));
    log.flush();
}

void FleetServer::Show(const Fleet& fleet, const FleetSensor& sensor) {
    server_.Stream(hub_.Publish(sensor));
    // A sensor new to the list is in it before its first event reaches a page.
    if (sensor.taken == 1) hub_.Follow(fleet, std::chrono::steady_clock::now());
}

}  // namespace vz::heatmap
