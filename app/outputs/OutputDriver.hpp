#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "viewer/loop/FrameOutput.hpp"
#include "viewer/loop/RunFrames.hpp"

namespace CLI {
class App;
}

namespace vz::heatmap {

struct ViewerOptions;
class BrokerStatus;
class LiveView;
class FleetOutput;
class FleetLiveView;

// When an output opens in a run. Within each time the outputs open in the list's order.
enum class Opens {
    kBeforeSource,  // before the device is touched: a refusal ends the run there
    kBeforeLive,    // before the live view takes the screen: a failure reads as a plain line
    kAfterLive,     // once the screen is the live view's (with --live)
};

// What a run lends the outputs it opens.
struct OutputRun {
    std::ostream& out;               // standard output
    LoopSettings& loop;              // its reply hook, and the turn of the grid
    BrokerStatus* broker = nullptr;  // with --publish or --subscribe
    LiveView* live = nullptr;        // the live view, once it has the screen
};

// What a --fleet run lends the outputs it opens.
struct FleetOutputRun {
    std::ostream& out;                         // standard output
    BrokerStatus* broker = nullptr;            // the fleet's broker
    std::function<std::string()> extraStatus;  // beside the broker's on the tiles' status line
    FleetLiveView* live = nullptr;             // the tiles, once they have the screen
};

// One way a frame goes out, as the list knows it: a struct with its Options (a part of
// ViewerOptions), when it opens, and
//   static void AddOptions(CLI::App&, ViewerOptions&);  its command line
//   static void Check(const ViewerOptions&);            throws UsageError before anything opens
//   static std::unique_ptr<FrameOutput> Open(const ViewerOptions&, OutputRun&);  null: not asked
// and, where the output goes with --fleet too, the same for every sensor of a fleet:
//   static std::unique_ptr<FleetOutput> OpenFleet(const ViewerOptions&, FleetOutputRun&);
struct OutputDriver {
    Opens opens;
    void (*addOptions)(CLI::App& app, ViewerOptions& options);
    void (*check)(const ViewerOptions& options);
    std::unique_ptr<FrameOutput> (*open)(const ViewerOptions& options, OutputRun& run);
    // Null for an output a fleet does not have.
    std::unique_ptr<FleetOutput> (*openFleet)(const ViewerOptions& options, FleetOutputRun& run);
};

// What a driver without checks of its own inherits.
struct NoChecks {
    static void Check(const ViewerOptions&) {}
};

using FleetOpener = std::unique_ptr<FleetOutput> (*)(const ViewerOptions&, FleetOutputRun&);

template <typename Driver, typename = void>
struct FleetOpenerOf {
    static constexpr FleetOpener value = nullptr;
};
template <typename Driver>
struct FleetOpenerOf<Driver, std::void_t<decltype(&Driver::OpenFleet)>> {
    static constexpr FleetOpener value = &Driver::OpenFleet;
};

template <typename Driver>
OutputDriver DriverOf() {
    return OutputDriver{Driver::kOpens, &Driver::AddOptions, &Driver::Check, &Driver::Open,
                        FleetOpenerOf<Driver>::value};
}

// An ordered list of drivers: the sum of their options, and their entries in that order.
template <typename... Drivers>
struct OutputList {
    struct Options : Drivers::Options... {};
    static std::vector<OutputDriver> Entries() { return {DriverOf<Drivers>()...}; }
};

}  // namespace vz::heatmap
