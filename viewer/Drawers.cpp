#include "Drawers.hpp"

#include <memory>

#include "Keeping.hpp"
#include "ScrollDrawer.hpp"

TeeDrawer BuildDrawers(const ViewerOptions& options, std::ostream& out) {
    TeeDrawer drawers;
    if (!NumbersOnStandardOutput(options)) drawers.Add(std::make_unique<ScrollDrawer>(out));
    AddKeepDrawers(drawers, options, out);
    return drawers;
}
