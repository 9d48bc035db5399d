#pragma once

#include <string>
#include <utility>
#include <vector>

#include "viewer/frame/Frame.hpp"
#include "viewer/frame/FrameRange.hpp"
#include "viewer/frame/FrameStats.hpp"
#include "viewer/frame/RateMeter.hpp"
#include "viewer/live/Cursor.hpp"
#include "viewer/live/PictureFit.hpp"
#include "viewer/live/PixelCells.hpp"
#include "viewer/live/Screen.hpp"
#include "viewer/live/StatusLine.hpp"
#include "viewer/live/Terminfo.hpp"
#include "viewer/term/GridRows.hpp"

namespace vz::heatmap {

// How the live view's colour picture is painted.
struct PixelLook {
    bool smooth = false;  // the pixels blend between the cell centres, as the smooth pictures do
};

// The live view's picture on a terminal: the grid, a status line and a legend, drawn in
// place with one write per frame. The last frame is kept, to be drawn again when it is turned
// or paused.
//
// In colour, on a terminal that can move its cursor (cup), the grid is a picture of square
// pixels that fills the window, two pixels to a cell (see PictureFit and PaintMap), and a frame
// sends only the cells that changed since the last. Otherwise each reading is a cell of a shade
// glyph (or, in colour without cup, of two coloured blanks) from the top left, as the scrolling
// frames draw it.
class LiveScreen {
public:
    LiveScreen(const TerminalCapabilities& caps, const CellLook& look, const FrameRange& range,
               int output, const PixelLook& pixels = PixelLook{})
        : caps_(caps),
          look_(look),
          range_(range),
          output_(output),
          pixels_(pixels),
          shownRange_(range.current()) {}

    // Before any frame: a line that says what it waits for.
    void ShowWaiting();
    // The count of bad replies skipped, at once: on the waiting line while no frame has come,
    // on the status line after.
    void ShowSkipped(uint64_t skipped);
    // The frame rate as it stands now, drawn again when it has changed: it falls while no
    // frame comes.
    void FollowRate();
    // A new frame, arranged with the flip and rotation last given to Turn.
    void Show(const Frame& frame);
    // From now on frames are arranged so; the last one is drawn again that way.
    void Turn(Flip flip, Rotation rotation);
    void SetPaused(bool paused);
    // Says text on the status line, after the figures (before the first frame, on the waiting
    // line), until it is set again; "" takes the note away. Notes stand in the order they were
    // first set; each name has one.
    void SetNote(const std::string& name, const std::string& text);
    // Says text first on the status line (and the waiting line), before the figures, until it
    // is set again; "" takes it away.
    void SetLead(const std::string& text);
    // Marks the cursor's cell (when shown) and says its reading on the status line.
    void SetCursor(const CellCursor& cursor);
    // The status line lists the keys instead, while shown.
    void ShowHelp(bool shown);
    // Draws the last frame again when the window has changed size since it was drawn.
    void FollowWindow();
    // The frame shown, arranged as shown; number 0 before the first.
    const Frame& Shown() const { return last_; }

private:
    bool DrawsPixels() const { return look_.colour && !caps_.moveTo.empty(); }
    void Render();
    void RenderLines();
    // A ring at each person's centre, as the cursor has.
    void MarkPersons(RgbImage& image, const Grid& grid, const MapSize& map) const;
    void RenderPixels();
    std::string StatusText(bool cut) const;
    std::string Legend() const;
    void AppendText(const PictureFit& fit, const TerminalSize& window, bool whole);
    void Write(const std::vector<std::string>& lines);

    TerminalCapabilities caps_;
    CellLook look_;
    FrameRange range_;
    int output_;
    PixelLook pixels_;
    Range shownRange_;
    RateMeter rate_;
    Frame last_;
    FrameStats stats_;
    StatusFacts facts_;
    CellCursor cursor_;
    bool help_ = false;
    std::vector<std::pair<std::string, std::string>> notes_;  // by name, said after the figures
    std::string lead_;                                        // said before them
    std::vector<std::string> lines_;  // kept from frame to frame, with their room
    std::string screen_;
    TerminalSize window_;  // as last drawn in

    // What the colour picture last put on the screen, to send only what changed.
    bool pixelsDrawn_ = false;
    PictureFit drawnFit_;
    PixelCells drawnCells_, cells_;
    std::vector<std::string> drawnText_;
};

}  // namespace vz::heatmap
