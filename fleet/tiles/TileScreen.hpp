#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleet/Fleet.hpp"
#include "fleet/tiles/TileLayout.hpp"
#include "viewer/frame/FrameRange.hpp"
#include "viewer/live/PixelCells.hpp"
#include "viewer/live/Screen.hpp"
#include "viewer/live/Terminfo.hpp"
#include "viewer/term/GridRows.hpp"

namespace vz::heatmap {

// The fleet's tiles on the terminal, in place: each sensor's picture under its title, the
// quiet ones greyed, the selected one's title in inverse video, and a status line of totals.
// One range for all (fixed, or following every sensor's readings), so that colours compare.
// A draw sends only what changed: tiles whose sensor, title, selection and colours are as
// last drawn are left alone, and a changed tile's picture only where its cells changed.
class TileScreen {
public:
    TileScreen(const TerminalCapabilities& caps, const CellLook& look, const FrameRange& range,
               int output)
        : caps_(caps), look_(look), range_(range), output_(output) {}

    // selected: the index, in name order, of the selected sensor.
    void Draw(const Fleet& fleet, SteadyTime now, size_t selected, const std::string& extra);
    // The next draw starts from a cleared screen.
    void Forget() { layout_ = TileLayout{}; }
    const TileLayout& layout() const { return layout_; }

private:
    struct DrawnTile {
        bool drawn = false;
        uint64_t changes = 0;
        std::string title;
        bool selected = false, quiet = false;
        Range range;
        PixelCells cells;
        std::vector<std::string> glyphRows;
    };
    TileCells Cells() const {
        return look_.colour && !caps_.moveTo.empty() ? TileCells::HALF_BLOCKS : TileCells::GLYPHS;
    }
    void FollowWindow(const Fleet& fleet);
    void TakeRange(const Fleet& fleet, SteadyTime now);
    void DrawTile(const FleetSensor& sensor, size_t index, bool selected, SteadyTime now);
    void DrawTitle(const std::string& title, size_t top, size_t left, bool selected, bool quiet);
    void DrawPicture(const FleetSensor& sensor, DrawnTile& tile, size_t top, size_t left,
                     bool quiet);
    void DrawGlyphs(const Grid& grid, DrawnTile& tile, size_t top, size_t left, bool quiet);

    TerminalCapabilities caps_;
    CellLook look_;
    FrameRange range_;
    int output_;
    Range shownRange_;
    TerminalSize window_;
    TileLayout layout_;
    std::vector<DrawnTile> tiles_;
    std::string status_;
    std::string screen_;
    PixelCells cells_;  // reused from tile to tile
};

}  // namespace vz::heatmap
