#pragma once

#include <memory>
#include <vector>

#include "fleet/Fleet.hpp"

namespace vz::heatmap {

// Where the fleet's frames go: the tiles, the browsers, a file, pictures. An output throws
// when it cannot take them.
class FleetOutput {
public:
    virtual ~FleetOutput() = default;
    // sensor's frame was taken (sensor.frame is it).
    virtual void Show(const Fleet& fleet, const FleetSensor& sensor) = 0;
    // After each round of messages and now and then without any: what changed but frames
    // (availability, silence, bad payloads).
    virtual void Tick(const Fleet&, SteadyTime) {}
    // Once when the run ends, also when a failure ends it.
    virtual void Finish() {}
};

// Several outputs, each given everything in turn.
class FleetOutputs : public FleetOutput {
public:
    void Add(std::unique_ptr<FleetOutput> output) { outputs_.push_back(std::move(output)); }
    void Show(const Fleet& fleet, const FleetSensor& sensor) override {
        for (auto& output : outputs_)
            output->Show(fleet, sensor);
    }
    void Tick(const Fleet& fleet, SteadyTime now) override {
        for (auto& output : outputs_)
            output->Tick(fleet, now);
    }
    void Finish() override {
        for (auto& output : outputs_)
            output->Finish();
    }

private:
    std::vector<std::unique_ptr<FleetOutput>> outputs_;
};

}  // namespace vz::heatmap
