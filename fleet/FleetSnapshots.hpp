#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "fleet/FleetOutput.hpp"
#include "viewer/loop/FrameOutput.hpp"
#include "viewer/picture/Picture.hpp"

namespace vz::heatmap {

// The pictures of each sensor, to files named by a pattern holding "%s" for the sensor's name
// (each "/" of it made "_"): with every N, each sensor's Nth, 2Nth, ... frame taken, the
// pattern also holding its number ("%d", "%0Nd"); without, each sensor's last frame when the
// run ends.
class FleetSnapshots : public FleetOutput {
public:
    // Nothing said wrong of a pattern: see PatternComplaint.
    FleetSnapshots(std::string pattern, uint64_t every, const PictureSettings& settings);
    void Show(const Fleet& fleet, const FleetSensor& sensor) override;
    void Finish() override;

    // What is wrong with pattern for every (0: none), as the end of a usage complaint.
    static std::optional<std::string> PatternComplaint(const std::string& pattern, uint64_t every);
    // The pattern with the sensor's name in place of "%s", a "%" of it doubled when the
    // pattern is numbered next.
    static std::string PatternFor(const std::string& pattern, const std::string& name,
                                  bool numbered);

private:
    std::string pattern_;
    uint64_t every_;
    PictureSettings settings_;
    std::map<std::string, std::unique_ptr<FrameOutput>> drawers_;
};

}  // namespace vz::heatmap
