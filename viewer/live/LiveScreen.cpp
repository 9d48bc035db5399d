/*
 * Keeps the last frame with its statistics, colour range and status facts, and draws it again
 * whenever one of them changes. The setters store their value and then call Render, which paints
 * either a pixel picture or lines of text; while facts_.frame is 0 they draw the waiting line or
 * just store. Both ways compose into screen_ and send it with one write. The pixel way sends only
 * differences from what it drew last, so Write, which puts text over the picture, must clear
 * pixelsDrawn_.
 */
#include "viewer/live/LiveScreen.hpp"

#include <algorithm>
#include <cmath>

#include "viewer/live/Keys.hpp"
#include "viewer/live/PersonMarks.hpp"
#include "viewer/live/Screen.hpp"
#include "viewer/live/TerminalSession.hpp"
#include "viewer/picture/Picture.hpp"
#include "viewer/term/ShadeGlyphs.hpp"

namespace vz::heatmap {

namespace {

// Said first on the status line, where a small window still shows it, when the window cannot
// hold the whole picture.
constexpr const char* kCutNote = "window too small: picture cut  ";

constexpr const char* kInverse = "\x1b[7m";
constexpr const char* kNotInverse = "\x1b[27m";

// A row of shade glyphs with the cursor's cell in inverse video.
void AppendMarkedGlyphRow(std::string& out, const Grid& grid, size_t row, size_t marked) {
    for (size_t column = 0; column < grid.columns; ++column) {
        if (column == marked) out += kInverse;
        out += GlyphFor(grid.at(row, column));
        if (column == marked) out += kNotInverse;
    }
}

}  // namespace

void LiveScreen::ShowWaiting() {
    // The order matches the status line of later frames: the lead first, then the line itself,
    // then the notes.
    std::string line = facts_.skipped == 0 ? WaitingLine() : WaitingLine(facts_.skipped);
    if (!lead_.empty()) line = lead_ + "  " + line;
    for (const auto& note : notes_)
        line += "  " + note.second;
    Write({line});
}

void LiveScreen::ShowSkipped(uint64_t skipped) {
    facts_.skipped = skipped;
    if (facts_.frame == 0) {
        ShowWaiting();
    } else {
        Render();
    }
}

void LiveScreen::FollowRate() {
    if (facts_.frame == 0) return;
    // Measured against the present moment, so the figure can fall between frames. Moving from 8.01
    // to 8.04 draws nothing, as both round to 80 tenths; 8.06 rounds to 81 and is drawn.
    const double fps = rate_.PerSecondAt(RateMeter::Clock::now());
    // Drawn again only when the figure as shown (one decimal) changes.
    if (std::lround(fps * 10) == std::lround(facts_.fps * 10)) return;
    facts_.fps = fps;
    Render();
}

void LiveScreen::Show(const Frame& frame) {
    const RateMeter::Clock::time_point now = RateMeter::Clock::now();
    rate_.Add(now);
    last_ = frame;
    stats_ = StatsOf(last_.grid);
    // The range moves only here, with a new frame. Turns, notes and cursor moves draw with the
    // stored shownRange_, so the colours hold still while the same frame is shown.
    shownRange_ = range_.For(stats_, now);
    facts_.frame = frame.number;
    facts_.fps = rate_.PerSecond();
    facts_.skipped = frame.skipped;
    Render();
}

void LiveScreen::Turn(Flip flip, Rotation rotation) {
    facts_.flip = flip;
    facts_.rotation = rotation;
    if (facts_.frame == 0) return;
    // Arranged from the readings as they were before any turn, not from the grid on show, so that
    // repeated turns do not add up.
    last_.grid = Arrange(last_.readings, flip, rotation, last_.shape);
    // The marks lay on the grid the other way round; the next frame brings them again.
    if (last_.detection) last_.detection->persons.clear();
    stats_ = StatsOf(last_.grid);
    Render();
}

void LiveScreen::SetPaused(bool paused) {
    facts_.paused = paused;
    if (facts_.frame != 0) Render();
}

// A known name keeps its place when its text changes, and an empty text removes it. An empty text
// for an unknown name adds nothing, though the screen is still drawn again.
void LiveScreen::SetNote(const std::string& name, const std::string& text) {
    const auto named = [&name](const auto& note) { return note.first == name; };
    const auto found = std::find_if(notes_.begin(), notes_.end(), named);
    if (text.empty() && found != notes_.end()) {
        notes_.erase(found);
    } else if (found != notes_.end()) {
        found->second = text;
    } else if (!text.empty()) {
        notes_.emplace_back(name, text);
    }
    if (facts_.frame != 0) {
        Render();
    } else {
        ShowWaiting();
    }
}

void LiveScreen::SetLead(const std::string& text) {
    lead_ = text;
    if (facts_.frame != 0) {
        Render();
    } else {
        ShowWaiting();
    }
}

void LiveScreen::SetCursor(const CellCursor& cursor) {
    cursor_ = cursor;
    if (facts_.frame != 0) Render();
}

void LiveScreen::ShowHelp(bool shown) {
    help_ = shown;
    if (facts_.frame != 0) Render();
}

// window_ is the size at the last draw, set by both ways of drawing, so this costs one size query
// while nothing changes.
void LiveScreen::FollowWindow() {
    if (facts_.frame != 0 && TerminalSizeOf(output_) != window_) Render();
}

void LiveScreen::Render() {
    // A frame or turn may have changed the grid's shape since the cursor was set, and the note and
    // the marks below read the cell without checking.
    KeepCursorWithin(cursor_, last_.grid.rows, last_.grid.columns);
    if (DrawsPixels()) {
        RenderPixels();
    } else {
        RenderLines();
    }
}

std::string LiveScreen::StatusText(bool cut) const {
    // The help takes the whole line: the lead, the notes and the warning of a cut picture are all
    // left out meanwhile.
    if (help_) return kKeysHelp;
    // A copy, because the notes pushed below belong to this drawing alone; in facts_ they would
    // pile up with each one.
    StatusFacts facts = facts_;
    // The count of people belongs with the figures, before the notes of the moment.
    const std::string people = PeopleNote(last_.detection);
    // PeopleNote starts with two blanks, which are dropped here: "  people 3" becomes "people 3".
    if (!people.empty()) facts.notes.push_back(people.substr(2));
    if (cursor_.shown) facts.notes.push_back(CursorNote(last_.grid, cursor_));
    for (const auto& note : notes_)
        facts.notes.push_back(note.second);
    return (cut ? kCutNote : "") + (lead_.empty() ? "" : lead_ + "  ") + StatusLine(stats_, facts);
}

std::string LiveScreen::Legend() const {
    if (!look_.colour) return GlyphLegend();
    // The picture paints a cell without a reading as the PNG does.
    return ColourLegend(shownRange_, look_.depth, DrawsPixels() ? "grey" : "blank");
}

void LiveScreen::RenderLines() {
    const Grid& grid = last_.grid;
    lines_.resize(grid.rows + 2);
    const bool marked = cursor_.shown && !look_.colour;
    for (size_t row = 0; row < grid.rows; ++row) {
        lines_[row].clear();
        if (marked && row == cursor_.row) {
            AppendMarkedGlyphRow(lines_[row], grid, row, cursor_.column);
        } else {
            AppendMarkedRow(lines_[row], grid, row, look_, shownRange_,
                            MarkedColumns(last_.detection, grid, row));
        }
    }
    lines_[grid.rows] = StatusText(false);
    lines_[grid.rows + 1] = Legend();
    Write(lines_);
}

void LiveScreen::MarkPersons(RgbImage& image, const Grid& grid, const MapSize& map) const {
    if (!last_.detection) return;
    for (size_t row = 0; row < grid.rows; ++row) {
        for (size_t column : MarkedColumns(last_.detection, grid, row))
            MarkReading(image, BlockOf(map, grid.rows, grid.columns, row, column));
    }
}

void LiveScreen::RenderPixels() {
    // Asked once per drawing, so that the fit, the test for a changed window and the clipping of
    // the text all go by the same size.
    const TerminalSize window = TerminalSizeOf(output_);
    const Grid& grid = last_.grid;
    const PictureFit fit = FitPicture(grid.rows, grid.columns, window);
    RgbImage image(fit.map.width, fit.map.height, Rgb{});
    PaintMap(image, grid, shownRange_, fit.map, pixels_.smooth);
    // The rings come after the map because MarkReading chooses black or white from the pixels
    // already painted. The cursor's ring comes last, so where it meets a person's ring it turns
    // black to white and white to black.
    MarkPersons(image, grid, fit.map);
    if (cursor_.shown)
        MarkReading(image, BlockOf(fit.map, grid.rows, grid.columns, cursor_.row, cursor_.column));
    CellsOf(cells_, image, fit.rows, fit.columns, look_.depth);
    // A new size or place of the picture starts from a cleared screen.
    const bool whole = !pixelsDrawn_ || fit != drawnFit_ || window != window_;
    screen_.clear();
    if (whole) screen_ += caps_.clearScreen;
    // Without earlier cells to compare with, every cell counts as changed, which a screen just
    // cleared needs.
    AppendCellChanges(screen_, cells_, whole ? nullptr : &drawnCells_, fit.top, fit.left,
                      caps_.moveTo, look_.depth);
    AppendText(fit, window, whole);
    WriteAll(output_, screen_);
    // What was just sent becomes the base for the next comparison, and the older buffer is reused
    // for the next frame. Swapping before the changes are worked out would compare against the
    // wrong picture.
    std::swap(cells_, drawnCells_);
    drawnFit_ = fit;
    window_ = window;
    pixelsDrawn_ = true;
}

// The status line and the legend under the picture, each only when it changed; cut at the
// window's edge, the rest of the line cleared.
void LiveScreen::AppendText(const PictureFit& fit, const TerminalSize& window, bool whole) {
    const std::string text[kTextLines] = {StatusText(fit.cut), Legend()};
    drawnText_.resize(kTextLines);
    // In a window of 80 columns with the text starting at 4, 76 cells are left.
    const size_t room = window.columns == 0 ? 0 : window.columns - fit.textLeft;
    for (size_t line = 0; line < kTextLines; ++line) {
        const size_t row = fit.textRow + line;
        // A line below the window is not sent and not remembered as drawn. When the window grows,
        // whole is set, so the line is drawn then. A height of 0 sets no limit.
        if (window.rows != 0 && row >= window.rows) break;
        if (!whole && text[line] == drawnText_[line]) continue;
        screen_ += CursorTo(caps_.moveTo, row, fit.textLeft);
        const size_t cells = AppendClipped(screen_, text[line], room);
        // A line that fills the room exactly has nothing after it to clear, and clearing with the
        // cursor held at the last column would wipe its final character.
        if (room == 0 || cells < room) screen_ += caps_.clearLineEnd;
        drawnText_[line] = text[line];
    }
}

void LiveScreen::Write(const std::vector<std::string>& lines) {
    screen_.clear();
    // Remembered here as well, so that FollowWindow compares with the size these lines were
    // composed for.
    window_ = TerminalSizeOf(output_);
    ComposeScreen(screen_, lines, window_, caps_);
    WriteAll(output_, screen_);
    pixelsDrawn_ = false;
}

}  // namespace vz::heatmap
