#include "app/Viewer.hpp"

#include <Tavrel/SerialPort.hpp>
#include "app/Broker.hpp"
#include "app/DetectingDrawer.hpp"
#include "app/Drawers.hpp"
#include "app/Keeping.hpp"
#include "app/PortSource.hpp"
#include "app/SettingsOf.hpp"
#include "viewer/live/LiveView.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/loop/StopSignals.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/source/ReplayReplies.hpp"

namespace vz::heatmap {

using namespace vz::Tavrel;

namespace {

// The replies options ask for: another heatmap's through a broker, a recording played back,
// or the sensor's port (opened now, or opened when it is there with --reconnect).
// keepWaiting: the live view's keys between reads.
std::unique_ptr<ReplySource> BuildSource(SerialPort& port, const ViewerOptions& options,
                                         BrokerStatus* broker, WaitCheck keepWaiting) {
    if (!options.subscribe.empty()) {
        return BuildSubscriber(options, broker, std::move(keepWaiting));
    }
    if (!options.replay.empty()) {
        return std::make_unique<ReplayReplies>(options.replay, options.speed,
                                               std::move(keepWaiting));
    }
    return BuildPortSource(port, options, std::move(keepWaiting));
}

// A signal ends heatmap's scrolling run; a picture due at the end, and a publisher's goodbye
// (the last state, offline, a clean disconnect), must come first. So, for them, the signals
// are noted, the run ends, and then the process by the signal. The live view notes them
// itself.
std::unique_ptr<StopSignals> NoteStopsForTheEnd(const ViewerOptions& options) {
    const bool pictureDue = !options.snapshot.empty() && options.snapshotEvery == 0;
    if (options.live || (!pictureDue && options.publish.empty())) return nullptr;
    return std::make_unique<StopSignals>();
}

// The live view's settings, with the broker's status on its status line when there is one.
LiveSettings LiveSettingsBeside(const ViewerOptions& options, const BrokerStatus* broker) {
    LiveSettings settings = LiveSettingsOf(options);
    if (broker == nullptr) return settings;
    settings.extraStatus = [broker] { return broker->Text(); };
    settings.leadStatus = [broker] { return broker->Alert(); };
    return settings;
}

}  // namespace

void RunViewer(const ViewerOptions& options, std::ostream& out) {
    CheckKeepOptions(options);
    LoopSettings settings = LoopSettingsOf(options);
    settings.onReply = BuildRecorder(options);  // first: an existing recording stops the run
    SerialPort port;
    port.SetDevice(options.device);
    ApplySensorSettings(port, options.baud);
    // The port opens before the live view takes the screen, so that a failure to open reads
    // as a plain line; the keys it waits on are the live view's, once there is one.
    LiveView* live = nullptr;
    const std::unique_ptr<StopSignals> stops = NoteStopsForTheEnd(options);
    const auto going = [&stops] { return !stops || stops->Caught() == 0; };
    WaitCheck keepWaiting;
    if (options.live || stops) {
        keepWaiting = [&] { return going() && (live == nullptr || live->KeepWaiting()); };
    }
    const std::unique_ptr<BrokerStatus> broker = BrokerStatusFor(options);
    const std::unique_ptr<ReplySource> source =
        BuildSource(port, options, broker.get(), keepWaiting);
    // Before the live view too: a broker's refusal reads as a plain line.
    std::unique_ptr<FrameDrawer> publisher = BuildPublisher(options, broker.get());
    const std::unique_ptr<LiveView> view =
        options.live ? StartLiveView(LiveSettingsBeside(options, broker.get()), settings) : nullptr;
    live = view.get();
    if (stops) settings.beforeRequest = [going](LoopSettings&) { return going(); };
    std::unique_ptr<TeeDrawer> every = BuildDrawers(options, out, live);
    if (publisher) every->Add(std::move(publisher));
    std::unique_ptr<FrameDrawer> drawers = std::move(every);
    if (options.detect) {
        drawers = std::make_unique<DetectingDrawer>(std::move(drawers), DetectSettingsOf(options),
                                                    settings);
    }
    RunFrames(*source, *drawers, settings);
    if (stops) stops->Resend();
}

void RunViewer(const std::string& device, std::ostream& out, std::optional<uint64_t> frameLimit) {
    ViewerOptions options;
    options.device = device;
    options.frames = frameLimit;
    RunViewer(options, out);
}

}  // namespace vz::heatmap
