#pragma once

#include <memory>
#include <string>

#include "fleet/FleetOutput.hpp"
#include "fleet/tiles/TileScreen.hpp"
#include "viewer/live/Keys.hpp"
#include "viewer/live/LiveScreen.hpp"
#include "viewer/live/LiveView.hpp"
#include "viewer/live/TerminalSession.hpp"
#include "viewer/live/WindowWake.hpp"
#include "viewer/loop/StopSignals.hpp"

namespace vz::heatmap {

// The fleet's live view on the terminal of standard output: the tiles, or, after Enter, the
// selected sensor alone as the single-sensor live view draws it (its cursor, help, pause and
// s for its picture), until Esc. The arrows and h j k l select a tile; q ends the run. When it
// goes the terminal is put back, and a signal that asked for the end then ends the process.
class FleetLiveView : public FleetOutput {
public:
    explicit FleetLiveView(const LiveSettings& settings);
    ~FleetLiveView() override;

    // Takes the keys typed; false ends the run.
    bool KeepGoing(const Fleet& fleet);
    // An output that hands this view what it is given, for a list of outputs that owns its
    // entries while the view is owned where the terminal is given back.
    std::unique_ptr<FleetOutput> MakeOutput();
    void Show(const Fleet& fleet, const FleetSensor& sensor) override;
    void Tick(const Fleet& fleet, SteadyTime now) override;

private:
    void TakeGridKey(Key key, const Fleet& fleet);
    void TakeAloneKey(Key key);
    void Select(const Fleet& fleet, int down, int across);
    void ShowAlone(const Fleet& fleet);
    void BackToGrid();
    void NoteSilence(const Fleet& fleet, SteadyTime now);
    void WriteSnapshot();
    size_t SelectedIndex(const Fleet& fleet) const;

    StopSignals signals_;
    WindowWake windowWake_;
    TerminalCapabilities caps_;
    int input_;
    TerminalSession session_;
    LiveSettings settings_;
    CellLook look_;
    TileScreen tiles_;
    std::string selected_;               // the selected sensor's name
    std::unique_ptr<LiveScreen> alone_;  // the sensor shown alone, after Enter
    ViewState aloneState_;
    std::string aloneNote_;
    bool quit_ = false;
    bool due_ = true;  // the tiles are to be drawn again
    SteadyTime drawn_{};
    TerminalSize window_;
};

}  // namespace vz::heatmap
