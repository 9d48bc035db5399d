#include "app/FleetViewer.hpp"

#include <mutex>

#include "app/BrokerOptions.hpp"
#include "app/SettingsOf.hpp"
#include "app/Viewer.hpp"
#include "app/outputs/LiveDriver.hpp"
#include "app/outputs/Outputs.hpp"
#include "fleet/FleetSubscriber.hpp"
#include "fleet/RunFleet.hpp"
#include "fleet/tiles/FleetLiveView.hpp"
#include "mqtt/TopicPrefix.hpp"
#include "viewer/loop/StopSignals.hpp"

namespace vz::heatmap {

namespace {

FleetSettings FleetSettingsOf(const ViewerOptions& options, BrokerStatus* status) {
    FleetSettings settings;
    settings.broker = BrokerSettingsOf(options);
    settings.broker.status = status;
    settings.prefix = SanitisedTopicPrefix(ParseBrokerUrl(options.fleet)->path);
    settings.limits.maxSensors = options.maxSensors;
    settings.limits.maxFps = options.maxFps;
    return settings;
}

// A line the broker client's thread has to say (the sensors beyond --max-sensors): at once on
// standard error, but with the live view, which holds the terminal, on its status line and
// on standard error once it has gone.
class HeldLine {
public:
    explicit HeldLine(bool held) : held_(held) {}
    void Say(const std::string& line) {
        if (!held_) return PrintLine(line);
        std::lock_guard<std::mutex> lock(mutex_);
        line_ = line;
    }
    std::string Held() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return line_;
    }

private:
    const bool held_;
    mutable std::mutex mutex_;
    std::string line_;
};

}  // namespace

void RunFleetViewer(const ViewerOptions& options, std::ostream& out) {
    const std::unique_ptr<BrokerStatus> broker = BrokerStatusFor(options);
    HeldLine tooMany(options.live);
    FleetSubscriber subscriber(FleetSettingsOf(options, broker.get()),
                               [&tooMany](const std::string& line) { tooMany.Say(line); });
    Fleet fleet(options.maxSensors);
    FleetOutputRun opened{out, broker.get(), [&tooMany] { return tooMany.Held(); }};
    std::unique_ptr<FleetLiveView> view = LiveDriver::StartFleet(options, opened);
    opened.live = view.get();
    // Without the live view the signals are noted, so that the pictures and files are finished.
    const std::unique_ptr<StopSignals> stops = view ? nullptr : std::make_unique<StopSignals>();
    FleetRunSettings run;
    run.frameLimit = options.frames;
    run.check = [&subscriber] { subscriber.CheckRefusal(); };
    if (view) {
        run.keepGoing = [&view, &fleet] { return view->KeepGoing(fleet); };
    } else {
        run.keepGoing = [&stops] { return stops->Caught() == 0; };
    }
    {
        FleetOutputs outputs;  // the list's outputs that a fleet has, in its order
        for (const OutputDriver& driver : ViewerOutputs::Entries()) {
            if (driver.openFleet == nullptr) continue;
            if (auto output = driver.openFleet(options, opened)) outputs.Add(std::move(output));
        }
        RunFleet(subscriber.intake(), fleet, outputs, run);
    }
    view.reset();  // the terminal given back
    if (const std::string held = tooMany.Held(); !held.empty()) PrintLine(held);
    if (stops) stops->Resend();
}

}  // namespace vz::heatmap
