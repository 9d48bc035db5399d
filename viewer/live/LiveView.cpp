/*
 * Ties the terminal, the keys and the stop signals to the loop that fetches frames. The loop calls
 * in through the hooks set by StartLiveView, and frames reach the screen through the drawer. Each
 * call runs TakeKeys, which applies the typed keys to state_ and passes on to the screen only what
 * differs from before. Flip and rotation also go back into the loop's settings. The hooks and the
 * drawer hold plain pointers or references, so the view must outlive their use.
 */
#include "viewer/live/LiveView.hpp"

#include <unistd.h>

#include "viewer/picture/Snapshot.hpp"
#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

namespace {

// How often a paused view looks at the keys and the signals.
constexpr int kPausedPollMs = 100;

// The status line's note of the last picture the s key asked for.
constexpr const char* kPictureNote = "picture";
constexpr const char* kExtraNote = "extra";  // LiveSettings::extraStatus

// With input from a pipe or file the answer is -1, for which TypedKeys returns nothing and
// AwaitTyping only waits, so that data is not taken for keys.
int KeyInput() {
    return isatty(STDIN_FILENO) == 1 ? STDIN_FILENO : -1;
}

class LiveDrawer : public FrameOutput {
public:
    explicit LiveDrawer(LiveScreen& screen) : screen_(screen) {}
    void Write(const Frame& frame) override { screen_.Show(frame); }

private:
    LiveScreen& screen_;
};

}  // namespace

// Members are built in the order the class declares them, so caps_ is loaded before the session
// and the screen that need it.
LiveView::LiveView(const LiveSettings& live, LoopSettings& settings)
    : caps_(LoadTerminalCapabilities(STDOUT_FILENO)),
      input_(KeyInput()),
      session_(caps_, input_, STDOUT_FILENO),
      screen_(caps_, LookFor(live.colour, true, caps_.colours),
              FrameRange(live.range, live.rangeAuto), STDOUT_FILENO, live.pixels),
      settings_(settings),
      picture_(live.picture),
      extraStatus_(live.extraStatus),
      leadStatus_(live.leadStatus) {
    state_.flip = settings.flip;
    state_.rotation = settings.rotation;
    // With no frame yet this only stores the arrangement for later.
    screen_.Turn(state_.flip, state_.rotation);
    screen_.ShowWaiting();
    TakeExtraStatus();
}

LiveView::~LiveView() {
    // The terminal comes first: the signal sent again may end the process, and nothing after it
    // would run.
    session_.Restore();
    signals_.Resend();
}

std::unique_ptr<FrameOutput> LiveView::MakeDrawer() {
    return std::make_unique<LiveDrawer>(screen_);
}

void LiveView::TakeExtraStatus() {
    // The screen is drawn again only for a change.
    if (leadStatus_) {
        std::string lead = leadStatus_();
        if (lead != shownLead_) screen_.SetLead(shownLead_ = std::move(lead));
    }
    if (!extraStatus_) return;
    std::string text = extraStatus_();
    if (text == shownExtra_) return;
    shownExtra_ = std::move(text);
    screen_.SetNote(kExtraNote, shownExtra_);
}

void LiveView::TakeKeys() {
    TakeExtraStatus();
    // The cursor's limits follow from the shape of the frame on show, so it must be set before the
    // keys are applied.
    state_.shape = screen_.Shown().shape;
    // Compared after the whole batch, so a burst of arrows costs one drawing, and two presses of
    // space typed together cancel out.
    const ViewState before = state_;
    for (Key key : KeysIn(TypedKeys(input_)))
        Apply(key, state_);
    if (state_.flip != before.flip || state_.rotation != before.rotation) {
        settings_.flip = state_.flip;
        settings_.rotation = state_.rotation;
        screen_.Turn(state_.flip, state_.rotation);
    }
    if (state_.paused != before.paused) screen_.SetPaused(state_.paused);
    if (state_.cursor != before.cursor) screen_.SetCursor(state_.cursor);
    if (state_.help != before.help) screen_.ShowHelp(state_.help);
    // Comes after Turn, so that r and s typed together save the turned picture.
    if (state_.snapshotAsked) WriteSnapshot();
    screen_.FollowWindow();
    screen_.FollowRate();
}

void LiveView::WriteSnapshot() {
    // Cleared before anything can return or fail, so one press gives one attempt; a press before
    // the first frame is dropped.
    state_.snapshotAsked = false;
    if (screen_.Shown().number == 0) return;  // nothing shown yet
    try {
        screen_.SetNote(kPictureNote,
                        "saved " + WriteTimestampedSnapshot(screen_.Shown(), picture_));
    } catch (const std::exception& failure) {
        // The view goes on: a picture that could not be written is said, not fatal.
        screen_.SetNote(kPictureNote, std::string("no picture: ") + failure.what());
    }
}

bool LiveView::BeforeRequest() {
    TakeKeys();
    // Holding back here keeps the next request from going out. TakeKeys still runs about ten times
    // a second, so resizing, notes and the unpausing key work meanwhile.
    while (state_.paused && !Ending()) {
        AwaitTyping(input_, kPausedPollMs);
        TakeKeys();
    }
    return !Ending();
}

void LiveView::ShowSkipped(uint64_t skipped) {
    screen_.ShowSkipped(skipped);
}

bool LiveView::KeepWaiting() {
    TakeKeys();
    return !Ending();
}

std::unique_ptr<LiveView> StartLiveView(const LiveSettings& settingsOfView,
                                        LoopSettings& settings) {
    auto live = std::make_unique<LiveView>(settingsOfView, settings);
    // The raw pointer stays good when the unique_ptr is moved, as the view itself stays where it
    // is.
    settings.beforeRequest = [view = live.get()](LoopSettings&) { return view->BeforeRequest(); };
    settings.onSkipped = [view = live.get()](uint64_t skipped) { view->ShowSkipped(skipped); };
    return live;
}

WaitCheck KeysWhileWaiting(LiveView* live) {
    if (live == nullptr) return {};
    return [live] { return live->KeepWaiting(); };
}

}  // namespace vz::heatmap
