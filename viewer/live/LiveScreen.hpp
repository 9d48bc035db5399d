#pragma once

#include <string>
#include <vector>

#include "viewer/frame/Frame.hpp"
#include "viewer/frame/FrameRange.hpp"
#include "viewer/frame/FrameStats.hpp"
#include "viewer/frame/RateMeter.hpp"
#include "viewer/live/StatusLine.hpp"
#include "viewer/live/Terminfo.hpp"
#include "viewer/term/GridRows.hpp"

namespace vz::heatmap {

// The live view's picture on a terminal: the grid, a status line and a legend, drawn in
// place with one write per frame. The last frame is kept, to be drawn again when it is turned
// or paused.
class LiveScreen {
public:
    LiveScreen(const TerminalCapabilities& caps, const CellLook& look, const FrameRange& range,
               int output)
        : caps_(caps), look_(look), range_(range), output_(output), shownRange_(range.current()) {}

    // Before any frame: a line that says what it waits for.
    void ShowWaiting();
    // The count of bad replies skipped: on the waiting line while no frame has come, and with
    // the next frame otherwise.
    void ShowSkipped(uint64_t skipped);
    // A new frame, arranged with the flip and rotation last given to Turn.
    void Show(const Frame& frame);
    // From now on frames are arranged so; the last one is drawn again that way.
    void Turn(Flip flip, Rotation rotation);
    void SetPaused(bool paused);
    // Says note on the status line from now on (until the next note).
    void SetNote(const std::string& note);
    // The frame shown, arranged as shown; number 0 before the first.
    const Frame& Shown() const { return last_; }

private:
    void Render();
    void Write(const std::vector<std::string>& lines);

    TerminalCapabilities caps_;
    CellLook look_;
    FrameRange range_;
    int output_;
    Range shownRange_;
    RateMeter rate_;
    Frame last_;
    FrameStats stats_;
    StatusFacts facts_;
    std::string note_;                // said after the status line
    std::vector<std::string> lines_;  // kept from frame to frame, with their room
    std::string screen_;
};

}  // namespace vz::heatmap
