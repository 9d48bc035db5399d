/*
 * Saves pictures of each sensor through a drawer of its own, made when its first frame is shown
 * and kept by name until Finish. The pattern must have passed PatternComplaint beforehand, as
 * PatternFor and Show rely on its form without checking again.
 */
#include "fleet/FleetSnapshots.hpp"

#include "viewer/picture/FramePattern.hpp"
#include "viewer/picture/SnapshotDrawer.hpp"

namespace vz::heatmap {

namespace {

constexpr const char* kNamePlace = "%s";

}  // namespace

FleetSnapshots::FleetSnapshots(std::string pattern, uint64_t every, const PictureSettings& settings)
    : pattern_(std::move(pattern)), every_(every), settings_(settings) {}

// For "%s-%d.png" and the name "a/b%", numbered gives "a_b%%-%d.png". The doubling keeps a "%" in
// the name from being read as the start of the number's place. Without "%s" in the pattern the
// replace would throw std::out_of_range.
std::string FleetSnapshots::PatternFor(const std::string& pattern, const std::string& name,
                                       bool numbered) {
    std::string shown;
    for (char c : name) {
        if (c == '%' && numbered) shown += '%';
        shown += c == '/' ? '_' : c;
    }
    std::string filled = pattern;
    return filled.replace(filled.find(kNamePlace), 2, shown);
}

std::optional<std::string> FleetSnapshots::PatternComplaint(const std::string& pattern,
                                                            uint64_t every) {
    const size_t at = pattern.find(kNamePlace);
    if (at == std::string::npos || pattern.find(kNamePlace, at + 2) != std::string::npos) {
        return "a name with one %s for the sensor's name (with --fleet)";
    }
    // The sample name holds no "%", so one left in the example comes from the pattern itself. With
    // every 0, "%s.png" passes, but "%s-%d.png" is refused.
    const std::string example = PatternFor(pattern, "x", true);
    if (every > 0 && !FramePattern::Parse(example)) {
        return "a name with one %s and one %d or %0Nd for the frame's number (with --fleet and "
               "--snapshot-every)";
    }
    if (every == 0 && example.find('%') != std::string::npos) {
        return "a name with one %s and no other % (with --fleet)";
    }
    return std::nullopt;
}

void FleetSnapshots::Show(const Fleet&, const FleetSensor& sensor) {
    auto& drawer = drawers_[sensor.name];
    if (!drawer) {
        const std::string path = PatternFor(pattern_, sensor.name, every_ > 0);
        if (every_ > 0) {
            drawer = std::make_unique<SnapshotSeriesDrawer>(*FramePattern::Parse(path), every_,
                                                            settings_);
        } else {
            drawer = std::make_unique<SnapshotDrawer>(path, settings_);
        }
    }
    // Numbered by the frames taken of this sensor, whatever the publisher's numbers.
    Frame frame = *sensor.frame;
    // The sensor's frame is const and shared with other outputs, so the number is changed on a
    // copy.
    frame.number = sensor.taken;
    drawer->Write(frame);
}

// A sensor that never showed a frame has no drawer, and so nothing to finish.
void FleetSnapshots::Finish() {
    for (auto& [name, drawer] : drawers_)
        drawer->Finish();
}

}  // namespace vz::heatmap
