#include "app/FleetViewer.hpp"

#include <iostream>
#include <mutex>

#include "app/BrokerOptions.hpp"
#include "app/SettingsOf.hpp"
#include "app/Viewer.hpp"
#include "app/outputs/LiveDriver.hpp"
#include "app/outputs/ServeDriver.hpp"
#include "fleet/FleetCsv.hpp"
#include "fleet/FleetSnapshots.hpp"
#include "fleet/FleetSubscriber.hpp"
#include "fleet/RunFleet.hpp"
#include "fleet/serve/FleetServer.hpp"
#include "fleet/tiles/FleetLiveView.hpp"
#include "fleet/tiles/FleetLog.hpp"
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

// Everything but the tiles: the line for each change, the numbers, pictures and pages.
void AddFleetOutputs(FleetOutputs& outputs, const ViewerOptions& options, std::ostream& out) {
    if (!options.live && !options.quiet && !options.NumbersOnStandardOutput()) {
        outputs.Add(std::make_unique<FleetLog>(out));
    }
    if (options.NumbersOnStandardOutput()) {
        outputs.Add(std::make_unique<FleetCsv>(out, "standard output"));
    } else if (!options.csv.empty()) {
        outputs.Add(std::make_unique<FleetCsv>(options.csv));
    }
    if (!options.snapshot.empty()) {
        outputs.Add(std::make_unique<FleetSnapshots>(options.snapshot, options.snapshotEvery,
                                                     PictureSettingsOf(options)));
    }
    if (!options.serve.empty()) {
        outputs.Add(std::make_unique<FleetServer>(ServeSettingsOf(options), std::cerr));
    }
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
    FleetRunSettings run;
    run.frameLimit = options.frames;
    run.check = [&subscriber] { subscriber.CheckRefusal(); };
    auto outputs = std::make_unique<FleetOutputs>();
    AddFleetOutputs(*outputs, options, out);
    // Without the live view the signals are noted, so that the pictures and files are finished.
    std::unique_ptr<StopSignals> stops;
    if (options.live) {
        LiveSettings live = LiveSettingsOf(options);
        live.extraStatus = [status = broker.get(), &tooMany] {
            const std::string held = tooMany.Held();
            return status->Text() + (held.empty() ? "" : "  " + held);
        };
        auto view = std::make_unique<FleetLiveView>(live);
        run.keepGoing = [view = view.get(), &fleet] { return view->KeepGoing(fleet); };
        outputs->Add(std::move(view));
    } else {
        stops = std::make_unique<StopSignals>();
        run.keepGoing = [&stops] { return stops->Caught() == 0; };
    }
    RunFleet(subscriber.intake(), fleet, *outputs, run);
    outputs.reset();  // the live view gives the terminal back
    if (const std::string held = tooMany.Held(); !held.empty()) PrintLine(held);
    if (stops) stops->Resend();
}

}  // namespace vz::heatmap
