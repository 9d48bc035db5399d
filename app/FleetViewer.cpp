#include "app/FleetViewer.hpp"

#include <iostream>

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

}  // namespace

void RunFleetViewer(const ViewerOptions& options, std::ostream& out) {
    const std::unique_ptr<BrokerStatus> broker = BrokerStatusFor(options);
    FleetSubscriber subscriber(FleetSettingsOf(options, broker.get()), PrintLine);
    Fleet fleet(options.maxSensors);
    FleetRunSettings run;
    run.frameLimit = options.frames;
    run.check = [&subscriber] { subscriber.CheckRefusal(); };
    FleetOutputs outputs;
    AddFleetOutputs(outputs, options, out);
    // Without the live view the signals are noted, so that the pictures and files are finished.
    std::unique_ptr<StopSignals> stops;
    if (options.live) {
        LiveSettings live = LiveSettingsOf(options);
        live.extraStatus = [status = broker.get()] { return status->Text(); };
        auto view = std::make_unique<FleetLiveView>(live);
        run.keepGoing = [view = view.get(), &fleet] { return view->KeepGoing(fleet); };
        outputs.Add(std::move(view));
    } else {
        stops = std::make_unique<StopSignals>();
        run.keepGoing = [&stops] { return stops->Caught() == 0; };
    }
    RunFleet(subscriber.intake(), fleet, outputs, run);
    if (stops) stops->Resend();
}

}  // namespace vz::heatmap
