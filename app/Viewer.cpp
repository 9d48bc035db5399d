#include "app/Viewer.hpp"

#include <Tavrel/SerialPort.hpp>
#include "app/BrokerOptions.hpp"
#include "app/SettingsOf.hpp"
#include "app/Source.hpp"
#include "app/outputs/FanOut.hpp"
#include "app/outputs/LiveDriver.hpp"
#include "mqtt/BrokerStatus.hpp"
#include "viewer/live/LiveView.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/loop/StopSignals.hpp"
#include "viewer/source/AwaitReply.hpp"

namespace vz::heatmap {

using namespace vz::Tavrel;

namespace {

// A signal ends heatmap's scrolling run; a picture due at the end, and a publisher's goodbye
// (the last state, offline, a clean disconnect), must come first. So, for them, the signals
// are noted, the run ends, and then the process by the signal. The live view notes them
// itself.
std::unique_ptr<StopSignals> NoteStopsForTheEnd(const ViewerOptions& options) {
    const bool pictureDue = !options.snapshot.empty() && options.snapshotEvery == 0;
    if (options.live || (!pictureDue && options.publish.empty())) return nullptr;
    return std::make_unique<StopSignals>();
}

}  // namespace

void RunViewer(const ViewerOptions& options, std::ostream& out,
               const std::vector<OutputDriver>& outputs) {
    LoopSettings settings = LoopSettingsOf(options);
    const std::unique_ptr<BrokerStatus> broker = BrokerStatusFor(options);
    OutputRun run{out, settings, broker.get(), nullptr};
    SerialPort port;
    const std::unique_ptr<StopSignals> stops = NoteStopsForTheEnd(options);
    std::unique_ptr<ReplySource> source;
    std::unique_ptr<LiveView> view;
    // Declared after the source and the live view, so that the outputs go first.
    auto opened = std::make_unique<FanOut>(outputs);
    opened->Open(Opens::kBeforeSource, options, run);
    port.SetDevice(options.device);
    ApplySensorSettings(port, options.baud);
    // The port opens before the live view takes the screen, so that a failure to open reads
    // as a plain line; the keys it waits on are the live view's, once there is one.
    const auto going = [&stops] { return !stops || stops->Caught() == 0; };
    WaitCheck keepWaiting;
    if (options.live || stops) {
        keepWaiting = [&] { return going() && (run.live == nullptr || run.live->KeepWaiting()); };
    }
    source = BuildSource(port, options, broker.get(), keepWaiting);
    opened->Open(Opens::kBeforeLive, options, run);
    view = LiveDriver::Start(options, run);
    run.live = view.get();
    if (stops) settings.beforeRequest = [going](LoopSettings&) { return going(); };
    opened->Open(Opens::kAfterLive, options, run);
    const std::unique_ptr<FrameOutput> frames =
        DetectDriver::Wrap(options, std::move(opened), settings);
    RunFrames(*source, *frames, settings);
    if (stops) stops->Resend();
}

void RunViewer(const std::string& device, std::ostream& out, std::optional<uint64_t> frameLimit) {
    ViewerOptions options;
    options.device = device;
    options.frames = frameLimit;
    RunViewer(options, out);
}

}  // namespace vz::heatmap
