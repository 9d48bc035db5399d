/*
 * Draws a fleet of sensors as tiles and sends the terminal just what differs from the last draw.
 * Draw first fits layout_ and tiles_ to the window and the fleet, then settles one range over the
 * sensors that are not quiet, then goes through the tiles and the status line. The output gathers
 * in screen_ and is handed over in one WriteAll at the end. tiles_ and status_ remember what was
 * last sent, so both must be reset whenever the screen is cleared.
 */
#include "fleet/tiles/TileScreen.hpp"

#include <algorithm>
#include <cmath>

#include "fleet/tiles/TileTitle.hpp"
#include "viewer/live/TerminalSession.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

namespace vz::heatmap {

namespace {

constexpr const char* kInverse = "\x1b[7m";
constexpr const char* kFaint = "\x1b[2m";
constexpr const char* kPlain = "\x1b[0m";

// A quiet sensor's colour: its grey, darkened, so that it reads as gone beside the others.
Rgb Greyed(const Rgb& colour) {
    // The weights add up to 100, so channels of 0 to 255 give a grey of 0 to 255 and a dim of 40
    // to 142: white gives 40 + 255 * 2 / 5 = 142.
    const int grey = (colour.r * 30 + colour.g * 59 + colour.b * 11) / 100;
    const auto dim = static_cast<uint8_t>(40 + grey * 2 / 5);
    return Rgb{dim, dim, dim};
}

float Sampled(const Grid& grid, size_t x, size_t y, const TilePicture& picture) {
    // Multiplies before dividing, so that whole numbers do not round to 0: with 24 rows over 48
    // pixels, y = 47 gives 47 * 24 / 48 = 23, the last row. x and y must be below the picture's
    // size.
    return grid.at(y * grid.rows / picture.pixelHeight, x * grid.columns / picture.pixelWidth);
}

void PaintTile(RgbImage& image, const Grid& grid, const TilePicture& picture, const Range& range,
               bool quiet) {
    for (size_t y = 0; y < picture.pixelHeight; ++y) {
        for (size_t x = 0; x < picture.pixelWidth; ++x) {
            const Rgb colour =
                CellColour(Sampled(grid, x, y, picture), range).value_or(kNoReadingColour);
            image.Set(x, y, quiet ? Greyed(colour) : colour);
        }
    }
}

// A sensor without a frame counts as upright, so its first frame can change the shapes and with
// them the layout.
bool Turned(const FleetSensor& sensor) {
    return sensor.frame && sensor.frame->grid.rows > sensor.frame->grid.columns;
}

TileShapes ShapesOf(const Fleet& fleet) {
    TileShapes shapes{false, false};
    for (const FleetSensor* sensor : fleet.Sensors()) {
        (Turned(*sensor) ? shapes.turned : shapes.upright) = true;
    }
    return shapes;
}

}  // namespace

void TileScreen::FollowWindow(const Fleet& fleet) {
    const TerminalSize window = TerminalSizeOf(output_);
    const TileLayout layout =
        LayTiles(fleet.size(), ShapesOf(fleet), window.columns, window.rows, Cells());
    // The tile count is compared too: one more sensor may fit the same layout, but DrawTile
    // indexes tiles_ by sensor and needs an entry for each.
    if (layout == layout_ && window == window_ && tiles_.size() == fleet.size()) return;
    // A new layout starts from a cleared screen.
    layout_ = layout;
    window_ = window;
    // Fresh entries have drawn false, and an empty status_ matches no status line, so everything
    // is sent again after the clear.
    tiles_.assign(fleet.size(), DrawnTile{});
    status_.clear();
    screen_ += caps_.clearScreen;
}

void TileScreen::TakeRange(const Fleet& fleet, SteadyTime now) {
    FrameStats all;
    for (const FleetSensor* sensor : fleet.Sensors()) {
        // Otherwise the old readings of a quiet sensor would go on stretching the range of the
        // live ones.
        if (!sensor->frame || IsQuiet(*sensor, now)) continue;
        const FrameStats stats = StatsOf(sensor->frame->grid);
        if (stats.count == 0) continue;
        // The first sensor with readings replaces the default min and max, so count must be raised
        // after these two lines. Readings of 20 to 30, then 18 to 25, give 18 to 30.
        all.min = all.count == 0 ? stats.min : std::min(all.min, stats.min);
        all.max = all.count == 0 ? stats.max : std::max(all.max, stats.max);
        all.count += stats.count;
    }
    shownRange_ = range_.For(all, std::chrono::steady_clock::now());
}

void TileScreen::Draw(const Fleet& fleet, SteadyTime now, size_t selected,
                      const std::string& extra) {
    screen_.clear();
    FollowWindow(fleet);
    // Comes before the tiles, which compare shownRange_ with the range of their last draw.
    TakeRange(fleet, now);
    const auto sensors = fleet.Sensors();
    for (size_t i = 0; i < sensors.size(); ++i)
        DrawTile(*sensors[i], i, i == selected, now);
    const std::string status = FleetStatusLine(fleet, now, extra);
    if (status != status_ && window_.rows > 0) {
        screen_ += CursorTo(caps_.moveTo, window_.rows - 1, 0);
        AppendClipped(screen_, status, window_.columns);
        // Wipes the tail of a longer earlier status.
        screen_ += caps_.clearLineEnd;
        status_ = status;
    }
    if (!screen_.empty()) WriteAll(output_, screen_);
}

void TileScreen::DrawTile(const FleetSensor& sensor, size_t index, bool selected, SteadyTime now) {
    // Without columns the divisions below would be by zero.
    if (layout_.columns == 0) return;
    DrawnTile& tile = tiles_[index];
    const std::string title = TileTitle(sensor, now);
    const bool quiet = IsQuiet(sensor, now);
    // With 3 columns of tiles 33 wide and 13 high, index 4 is in row 1, column 1: top 13, left 33.
    const size_t top = index / layout_.columns * layout_.height;
    const size_t left = index % layout_.columns * layout_.width;
    if (!tile.drawn || title != tile.title || selected != tile.selected || quiet != tile.quiet) {
        DrawTitle(title, top, left, selected, quiet);
    }
    // A new range recolours a live picture even when its readings are the same; a quiet one is
    // left as it stands.
    if (!tile.drawn || sensor.changes != tile.changes || quiet != tile.quiet ||
        (sensor.frame && !quiet && shownRange_.min != tile.range.min) ||
        (sensor.frame && !quiet && shownRange_.max != tile.range.max)) {
        DrawPicture(sensor, tile, top + 1, left, quiet);
    }
    // Set after drawing, because DrawPicture and DrawGlyphs read the old flag to tell whether
    // there is an earlier picture to compare with.
    tile.drawn = true;
    tile.changes = sensor.changes;
    tile.title = title;
    tile.selected = selected;
    tile.quiet = quiet;
    tile.range = shownRange_;
}

void TileScreen::DrawTitle(const std::string& title, size_t top, size_t left, bool selected,
                           bool quiet) {
    // Keeps the last column free as the gap between tiles, unless the tile is a single column
    // wide.
    const size_t room = layout_.width > 1 ? layout_.width - 1 : layout_.width;
    screen_ += CursorTo(caps_.moveTo, top, left);
    if (selected) screen_ += kInverse;
    if (quiet) screen_ += kFaint;
    const size_t cells = AppendClipped(screen_, title, room);
    if (selected || quiet) screen_ += kPlain;
    // Blanks cover the rest of a longer earlier title, in plain style; the min keeps the unsigned
    // subtraction from wrapping.
    screen_.append(room - std::min(room, cells), ' ');
}

void TileScreen::DrawPicture(const FleetSensor& sensor, DrawnTile& tile, size_t top, size_t left,
                             bool quiet) {
    if (!sensor.frame) return;  // known by its state alone: nothing to draw yet
    const Grid& grid = sensor.frame->grid;
    if (Cells() == TileCells::GLYPHS) return DrawGlyphs(grid, tile, top, left, quiet);
    const TilePicture picture = PictureIn(layout_, Turned(sensor), Cells());
    if (picture.pixelWidth == 0) return;
    RgbImage image(picture.pixelWidth, picture.pixelHeight, Rgb{});
    PaintTile(image, grid, picture, shownRange_, quiet);
    CellsOf(cells_, image, picture.rows, picture.columns, look_.depth);
    AppendCellChanges(screen_, cells_, tile.drawn ? &tile.cells : nullptr, top, left, caps_.moveTo,
                      look_.depth);
    // tile.cells now holds the new picture for the next comparison, and cells_ takes the old
    // buffer for reuse.
    std::swap(cells_, tile.cells);
}

void TileScreen::DrawGlyphs(const Grid& grid, DrawnTile& tile, size_t top, size_t left,
                            bool quiet) {
    const TilePicture picture = PictureIn(layout_, grid.rows > grid.columns, TileCells::GLYPHS);
    tile.glyphRows.resize(picture.rows);
    std::string row;
    for (size_t y = 0; y < picture.rows; ++y) {
        row.clear();
        if (quiet) row += kFaint;
        for (size_t x = 0; x < picture.columns; ++x)
            row += GlyphFor(Sampled(grid, x, y, picture));
        if (quiet) row += kPlain;
        // The compared text includes the faint code, so a tile that turns quiet resends its rows
        // even if the glyphs are the same.
        if (tile.drawn && row == tile.glyphRows[y]) continue;
        screen_ += CursorTo(caps_.moveTo, top + y, left);
        screen_ += row;
        tile.glyphRows[y] = row;
    }
}

}  // namespace vz::heatmap
