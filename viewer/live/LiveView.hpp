#pragma once

#include <functional>
#include <memory>
#include <string>

#include "viewer/live/Keys.hpp"
#include "viewer/live/LiveScreen.hpp"
#include "viewer/live/TerminalSession.hpp"
#include "viewer/live/WindowWake.hpp"
#include "viewer/loop/FrameOutput.hpp"
#include "viewer/loop/RunFrames.hpp"
#include "viewer/loop/StopSignals.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/source/AwaitReply.hpp"
#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

// What the live view is started with.
struct LiveSettings {
    ColourMode colour = ColourMode::AUTO;  // against the terminal's colours, known only here
    Range range;
    bool rangeAuto = false;
    PixelLook pixels;         // how the colour picture is painted
    PictureSettings picture;  // the s key's pictures
    // Optional: a text from elsewhere (the broker's connection) for the status line, asked
    // with the keys; it is drawn again when it changes.
    std::function<std::string()> extraStatus;
    // Optional, as extraStatus, but said first, where a narrow window still shows it (a
    // source gone quiet: "no frame for 5 s").
    std::function<std::string()> leadStatus;
};

// The live view's run on the terminal of standard output: the screen, the keys of standard
// input and the signals that end it. Its keys steer the loop through settings. When it goes
// the terminal is put back as it was, and then, if a signal asked for the end, the process
// ends by that signal.
class LiveView {
public:
    LiveView(const LiveSettings& live, LoopSettings& settings);
    ~LiveView();
    LiveView(const LiveView&) = delete;
    LiveView& operator=(const LiveView&) = delete;

    // The drawer of the frames onto this view.
    std::unique_ptr<FrameOutput> MakeDrawer();
    // Takes the keys typed; while paused, waits for more. False ends the run.
    bool BeforeRequest();
    // Shows the count of bad replies skipped so far, also before the first frame.
    void ShowSkipped(uint64_t skipped);
    // Takes the keys typed while a reply is awaited. False ends the run.
    bool KeepWaiting();
    // A short item of the status line, by name ("" takes it away): see LiveScreen::SetNote.
    void SetNote(const std::string& name, const std::string& text) { screen_.SetNote(name, text); }

private:
    void TakeKeys();
    void TakeExtraStatus();
    void WriteSnapshot();
    bool Ending() const { return state_.quit || signals_.Caught() != 0; }

    StopSignals signals_;
    WindowWake windowWake_;
    TerminalCapabilities caps_;
    int input_;
    TerminalSession session_;
    LiveScreen screen_;
    LoopSettings& settings_;
    ViewState state_;
    PictureSettings picture_;
    std::function<std::string()> extraStatus_, leadStatus_;
    std::string shownExtra_, shownLead_;
};

// The live view for options with --live, with settings.beforeRequest set to its keys and
// settings.onSkipped to its count of bad replies; null without --live.
std::unique_ptr<LiveView> StartLiveView(const LiveSettings& live, LoopSettings& settings);

// live's keys while a reply is awaited; none without a live view.
WaitCheck KeysWhileWaiting(LiveView* live);

}  // namespace vz::heatmap
