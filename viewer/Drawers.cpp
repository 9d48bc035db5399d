#include "Drawers.hpp"

#include <iostream>

#include "ScrollDrawer.hpp"
#include "ServeDrawer.hpp"

std::unique_ptr<TeeDrawer> BuildDrawers(const ViewerOptions& options, std::ostream& out) {
    auto drawers = std::make_unique<TeeDrawer>();
    if (!options.quiet) drawers->Add(std::make_unique<ScrollDrawer>(out));
    if (!options.serve.empty()) {
        drawers->Add(std::make_unique<ServeDrawer>(ServeSettingsOf(options), std::cerr));
    }
    return drawers;
}
