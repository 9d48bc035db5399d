#include "ServeDrawer.hpp"

#include <stdexcept>

ServeDrawer::ServeDrawer(const ServeSettings& settings, std::ostream& log) : server_(settings) {
    const std::string line = "serving " + UrlOf(settings.address) + "\n";
    log.write(line.data(), static_cast<std::streamsize>(line.size()));
    log.flush();
}

ServeSettings ServeSettingsOf(const ViewerOptions& options) {
    const std::optional<ServeAddress> address = ParseServeAddress(options.serve);
    if (!address) throw std::invalid_argument("not an address to serve on: " + options.serve);
    ServeSettings settings;
    settings.address = *address;
    settings.picture.range = options.range;
    settings.picture.rangeAuto = options.rangeAuto;
    settings.picture.smooth = options.smooth;
    settings.scale = options.scale;
    return settings;
}
