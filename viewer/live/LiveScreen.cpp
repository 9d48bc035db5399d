#include "viewer/live/LiveScreen.hpp"

#include "viewer/live/PersonMarks.hpp"
#include "viewer/live/Screen.hpp"
#include "viewer/live/TerminalSession.hpp"

namespace vz::heatmap {

void LiveScreen::ShowWaiting() {
    Write({WaitingLine()});
}

void LiveScreen::ShowSkipped(uint64_t skipped) {
    facts_.skipped = skipped;
    if (facts_.frame == 0) Write({WaitingLine(skipped)});
}

void LiveScreen::Show(const Frame& frame) {
    const RateMeter::Clock::time_point now = RateMeter::Clock::now();
    rate_.Add(now);
    last_ = frame;
    stats_ = StatsOf(last_.grid);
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
    last_.grid = Arrange(last_.readings, flip, rotation);
    // The marks lay on the grid the other way round; the next frame brings them again.
    if (last_.detection) last_.detection->persons.clear();
    stats_ = StatsOf(last_.grid);
    Render();
}

void LiveScreen::SetPaused(bool paused) {
    facts_.paused = paused;
    if (facts_.frame != 0) Render();
}

void LiveScreen::SetNote(const std::string& note) {
    note_ = note;
    if (facts_.frame != 0) Render();
}

void LiveScreen::Render() {
    const Grid& grid = last_.grid;
    lines_.resize(grid.rows + 2);
    for (size_t row = 0; row < grid.rows; ++row) {
        lines_[row].clear();
        AppendMarkedRow(lines_[row], grid, row, look_, shownRange_,
                        MarkedColumns(last_.detection, grid, row));
    }
    lines_[grid.rows] = StatusLine(stats_, facts_) + PeopleNote(last_.detection) +
                        (note_.empty() ? "" : "  " + note_);
    lines_[grid.rows + 1] = look_.colour ? ColourLegend(shownRange_, look_.depth) : GlyphLegend();
    Write(lines_);
}

void LiveScreen::Write(const std::vector<std::string>& lines) {
    screen_.clear();
    ComposeScreen(screen_, lines, TerminalSizeOf(output_), caps_);
    WriteAll(output_, screen_);
}

}  // namespace vz::heatmap
