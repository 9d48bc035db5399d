#include "Drawers.hpp"

#include <memory>

#include "Keeping.hpp"
#include "ScrollDrawer.hpp"
#include "ServeDrawer.hpp"

TeeDrawer BuildDrawers(const ViewerOptions& options, std::ostream& out) {
    TeeDrawer drawers;
    if (!NumbersOnStandardOutput(options) && !options.quiet) {
        drawers.Add(std::make_unique<ScrollDrawer>(out));
    }
    AddKeepDrawers(drawers, options, out);
    AddServeDrawer(drawers, options);
    return drawers;
}
