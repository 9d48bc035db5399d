#pragma once

#include <map>
#include <ostream>
#include <string>

#include "fleet/FleetOutput.hpp"

namespace vz::heatmap {

// The fleet without a live view: a line on out for each sensor that comes, goes quiet or
// comes back ("sensor NAME: online", "sensor NAME: offline", "sensor NAME: no frame for 3 s").
class FleetLog : public FleetOutput {
public:
    explicit FleetLog(std::ostream& out) : out_(out) {}
    void Show(const Fleet&, const FleetSensor&) override {}
    void Tick(const Fleet& fleet, SteadyTime now) override;

private:
    std::ostream& out_;
    std::map<std::string, bool> quiet_;  // as last told
};

}  // namespace vz::heatmap
