#include "ServeDrawer.hpp"

#include <iostream>
#include <stdexcept>

#include "Keeping.hpp"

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
    settings.picture = PictureSettingsOf(options);
    return settings;
}

void AddServeDrawer(TeeDrawer& drawers, const ViewerOptions& options) {
    if (options.serve.empty()) return;
    drawers.Add(std::make_unique<ServeDrawer>(ServeSettingsOf(options), std::cerr));
}
