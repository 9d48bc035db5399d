/*
 * Draws the fleet as tiles and lets the keys pick one sensor to fill the window. alone_ decides
 * the mode: while it is null, keys move the selection and Tick draws the tiles; once ShowAlone
 * sets it, keys, frames and notes go to that screen until BackToGrid clears it. In the grid, Show
 * and the keys only set due_ and Tick does the drawing, so a burst of frames costs one draw.
 */
#include "fleet/tiles/FleetLiveView.hpp"

#include <unistd.h>

#include "fleet/tiles/TileTitle.hpp"
#include "util/ShownText.hpp"
#include "viewer/picture/Snapshot.hpp"
#include "viewer/term/ColourChoice.hpp"

namespace vz::heatmap {

namespace {

// The tiles are drawn at most this often, however many sensors send; their titles' silence
// at least once a second.
constexpr std::chrono::milliseconds kTilePace{50};
constexpr std::chrono::seconds kTitlePace{1};

constexpr const char* kSensorNote = "sensor";
constexpr const char* kPictureNote = "picture";

// Gives -1 when standard input is a pipe or a file, so that its bytes are not taken for keys.
int KeyInput() {
    return isatty(STDIN_FILENO) == 1 ? STDIN_FILENO : -1;
}

// Passes calls on without owning the view, which must therefore outlive it.
class ViewOutput : public FleetOutput {
public:
    explicit ViewOutput(FleetLiveView& view) : view_(view) {}
    void Show(const Fleet& fleet, const FleetSensor& sensor) override { view_.Show(fleet, sensor); }
    void Tick(const Fleet& fleet, SteadyTime now) override { view_.Tick(fleet, now); }

private:
    FleetLiveView& view_;
};

}  // namespace

FleetLiveView::FleetLiveView(const LiveSettings& settings)
    : caps_(LoadTerminalCapabilities(STDOUT_FILENO)),
      input_(KeyInput()),
      session_(caps_, input_, STDOUT_FILENO),
      settings_(settings),
      look_(LookFor(settings.colour, true, caps_.colours)),
      tiles_(caps_, look_, FrameRange(settings.range, settings.rangeAuto), STDOUT_FILENO) {
    // Stays until the first sensor comes, since Tick draws nothing for an empty fleet.
    WriteAll(STDOUT_FILENO, caps_.clearScreen + "waiting for the first sensor  (q quits)");
}

FleetLiveView::~FleetLiveView() {
    // The terminal goes first: the signal sent again may end the process, and session_ would then
    // never be destroyed.
    session_.Restore();
    signals_.Resend();
}

std::unique_ptr<FleetOutput> FleetLiveView::MakeOutput() {
    return std::make_unique<ViewOutput>(*this);
}

// The selection is kept by name and looked up anew, as a sensor that joins can shift the indices.
// A name not found, as before the first selection, gives the first tile.
size_t FleetLiveView::SelectedIndex(const Fleet& fleet) const {
    const auto sensors = fleet.Sensors();
    for (size_t i = 0; i < sensors.size(); ++i) {
        if (sensors[i]->name == selected_) return i;
    }
    return 0;
}

bool FleetLiveView::KeepGoing(const Fleet& fleet) {
    for (Key key : KeysIn(TypedKeys(input_))) {
        if (key == Key::QUIT) quit_ = true;
        // Asked for each key, as a key may switch the mode: with Enter and Left typed together,
        // Left already goes to the sensor alone.
        if (alone_) {
            TakeAloneKey(key);
        } else {
            TakeGridKey(key, fleet);
        }
    }
    if (alone_) {
        alone_->FollowWindow();
    } else if (TerminalSizeOf(STDOUT_FILENO) != window_) {
        window_ = TerminalSizeOf(STDOUT_FILENO);
        due_ = true;  // the grid is fitted to the window anew
    }
    return !quit_ && signals_.Caught() == 0;
}

void FleetLiveView::TakeGridKey(Key key, const Fleet& fleet) {
    switch (key) {
        case Key::LEFT:
            return Select(fleet, 0, -1);
        case Key::RIGHT:
            return Select(fleet, 0, 1);
        case Key::UP:
            return Select(fleet, -1, 0);
        case Key::DOWN:
            return Select(fleet, 1, 0);
        case Key::ENTER:
            return ShowAlone(fleet);
        default:
            return;
    }
}

void FleetLiveView::Select(const Fleet& fleet, int down, int across) {
    if (fleet.size() == 0) return;
    const size_t columns = std::max<size_t>(1, tiles_.layout().columns);
    const auto at = static_cast<long>(SelectedIndex(fleet));
    // Signed, so that a step before the first tile shows as negative. With 3 columns and 7
    // sensors, down from 5 gives 8 and is ignored; left from 3 gives 2, the end of the row above.
    const long next = at + across + down * static_cast<long>(columns);
    if (next < 0 || next >= static_cast<long>(fleet.size())) return;
    selected_ = fleet.Sensors()[static_cast<size_t>(next)]->name;
    due_ = true;
}

void FleetLiveView::ShowAlone(const Fleet& fleet) {
    if (fleet.size() == 0) return;
    const FleetSensor* sensor = fleet.Sensors()[SelectedIndex(fleet)];
    // The index may be the fallback to the first sensor, but Show and NoteSilence go by name, so
    // the name is set here.
    selected_ = sensor->name;
    alone_ =
        std::make_unique<LiveScreen>(caps_, look_, FrameRange(settings_.range, settings_.rangeAuto),
                                     STDOUT_FILENO, settings_.pixels);
    aloneState_ = ViewState{};
    // The new screen has no note yet; an old text left here could equal the new one, and
    // NoteSilence would skip it.
    aloneNote_.clear();
    WriteAll(STDOUT_FILENO, caps_.clearScreen);
    NoteSilence(fleet, std::chrono::steady_clock::now());
    // The last frame is shown at once rather than after the sensor's next one.
    if (sensor->frame) alone_->Show(*sensor->frame);
}

void FleetLiveView::BackToGrid() {
    alone_.reset();
    // The sensor's screen has drawn over the tiles, so what TileScreen remembers of the window no
    // longer holds.
    tiles_.Forget();
    due_ = true;
}

void FleetLiveView::TakeAloneKey(Key key) {
    const Grid& grid = alone_->Shown().grid;
    // Kept to compare with below, so that the screen is told only what this key changed.
    const ViewState before = aloneState_;
    switch (key) {
        case Key::HIDE_CURSOR:
            // Returns at once: alone_ is null after this, and the lines below the switch use it.
            return BackToGrid();
        case Key::LEFT:
            MoveCursor(aloneState_.cursor, 0, -1, grid.rows, grid.columns);
            break;
        case Key::RIGHT:
            MoveCursor(aloneState_.cursor, 0, 1, grid.rows, grid.columns);
            break;
        case Key::UP:
            MoveCursor(aloneState_.cursor, -1, 0, grid.rows, grid.columns);
            break;
        case Key::DOWN:
            MoveCursor(aloneState_.cursor, 1, 0, grid.rows, grid.columns);
            break;
        case Key::MIRROR:
        case Key::ROTATE:
            return;  // a fleet's sensor is drawn as its publisher turned it
        default:
            Apply(key, aloneState_);
    }
    if (aloneState_.paused != before.paused) alone_->SetPaused(aloneState_.paused);
    if (aloneState_.cursor != before.cursor) alone_->SetCursor(aloneState_.cursor);
    if (aloneState_.help != before.help) alone_->ShowHelp(aloneState_.help);
    if (aloneState_.snapshotAsked) WriteSnapshot();
}

void FleetLiveView::WriteSnapshot() {
    // Cleared before any return, or the next key that reaches the check would ask for a picture
    // again.
    aloneState_.snapshotAsked = false;
    // No frame has been shown yet, so there is nothing to save.
    if (alone_->Shown().number == 0 && alone_->Shown().readings.empty()) return;
    try {
        alone_->SetNote(kPictureNote,
                        "saved " + WriteTimestampedSnapshot(alone_->Shown(), settings_.picture));
    } catch (const std::exception& failure) {
        // A failed write becomes a note on the screen instead of ending the run.
        alone_->SetNote(kPictureNote, std::string("no picture: ") + failure.what());
    }
}

void FleetLiveView::NoteSilence(const Fleet& fleet, SteadyTime now) {
    const FleetSensor* sensor = fleet.Find(selected_);
    if (sensor == nullptr) return;
    const std::string silence = SilenceOf(*sensor, now);
    std::string note = OneCellEach(sensor->name) + (silence.empty() ? "" : "  " + silence);
    // Tick comes here every round; the screen is touched only when the text changes.
    if (note == aloneNote_) return;
    aloneNote_ = note;
    alone_->SetNote(kSensorNote, note);
}

void FleetLiveView::Show(const Fleet&, const FleetSensor& sensor) {
    if (!alone_) {
        due_ = true;
        return;
    }
    // Frames that arrive during a pause are passed over, not queued.
    if (sensor.name == selected_ && !aloneState_.paused) alone_->Show(*sensor.frame);
}

void FleetLiveView::Tick(const Fleet& fleet, SteadyTime now) {
    if (alone_) return NoteSilence(fleet, now);
    if (fleet.size() == 0) return;
    // Even with nothing due the tiles are drawn after a second, so that the silence in the titles
    // keeps counting.
    if (!due_ && now - drawn_ < kTitlePace) return;
    // due_ stays set when it is too early: a frame 20 ms after a draw is drawn by the first Tick
    // at 50 ms or later.
    if (now - drawn_ < kTilePace) return;
    std::string extra;
    if (settings_.extraStatus) extra = settings_.extraStatus();
    tiles_.Draw(fleet, now, SelectedIndex(fleet), extra);
    drawn_ = now;
    due_ = false;
}

}  // namespace vz::heatmap
