// The live view's pieces that need no terminal: how a frame is put on the screen in place, the
// keys, the terminfo strings and the words of the drawing options.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <thread>

#include "tests/support/FrameOf.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/TurnedFrames.hpp"
#include "viewer/live/Keys.hpp"
#include "viewer/live/LiveScreen.hpp"
#include "viewer/live/PictureFit.hpp"
#include "viewer/live/PixelCells.hpp"
#include "viewer/live/Screen.hpp"
#include "viewer/live/Terminfo.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

namespace {

TerminalCapabilities Controls() {
    TerminalCapabilities caps;
    caps.home = "<home>";
    caps.clearLineEnd = "<el>";
    caps.clearBelow = "<ed>";
    return caps;
}

std::string Composed(const std::vector<std::string>& lines, TerminalSize size) {
    std::string out;
    ComposeScreen(out, lines, size, Controls());
    return out;
}

std::string Clipped(const std::string& line, size_t columns, size_t* cells = nullptr) {
    std::string out;
    const size_t appended = AppendClipped(out, line, columns);
    if (cells) *cells = appended;
    return out;
}

// A terminal of rows x columns that the live screen draws on, read on its master.
class ScreenTerminal {
public:
    ScreenTerminal(unsigned short rows, unsigned short columns) {
        pty.Preset(termios2{});  // raw: what is written arrives as it is
        slave = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        const winsize size{rows, columns, 0, 0};
        ioctl(slave, TIOCSWINSZ, &size);
    }
    ~ScreenTerminal() { close(slave); }
    std::string Shown() { return pty.Receive(2000, 50); }

    testing_support::Pty pty;
    int slave = -1;
};

// What the live screen writes for lines that fit: each over the old, the rest cleared.
std::string InPlace(const std::vector<std::string>& lines) {
    std::string text = "<home>";
    for (size_t i = 0; i < lines.size(); ++i)
        text += (i > 0 ? "\r\n" : "") + lines[i] + "<el>";
    return text + "<ed>";
}

Frame KnownFrame() {
    Frame frame = testing_support::KnownFrame(0, 7);
    frame.skipped = 2;
    return frame;
}

const std::string kFigures = "min 10.0  max 40.0 ";
const std::string kLegend =
    "\u2591 20\u201325 \u2592 25\u201329 \u2593 29\u201333 \u2588 33\u201337  blank = outside";

}  // namespace

TEST(LiveScreen, TheGridTheStatusAndTheLegendInPlace) {
    ScreenTerminal terminal(40, 120);
    LiveScreen screen(Controls(), CellLook{}, FrameRange(Range{}, false), terminal.slave);
    screen.ShowWaiting();
    EXPECT_EQ(terminal.Shown(), InPlace({"waiting for the first frame  (q quits)"}));

    screen.Show(KnownFrame());
    std::vector<std::string> lines = testing_support::KnownLines();
    lines.push_back("frame 7  0.0 fps  " + kFigures + "(r0 c5)  mean 27.8  bad 2");
    lines.push_back(kLegend);
    EXPECT_EQ(terminal.Shown(), InPlace(lines));

    // Turned and paused, the same frame again at once.
    screen.Turn(Flip::H, Rotation::R0);
    lines = testing_support::MirroredLines(testing_support::KnownLines());
    lines.push_back("frame 7  0.0 fps  " + kFigures + "(r0 c2)  mean 27.8  bad 2  flip h");
    lines.push_back(kLegend);
    EXPECT_EQ(terminal.Shown(), InPlace(lines));
    screen.SetPaused(true);
    lines[24] += "  paused";
    EXPECT_EQ(terminal.Shown(), InPlace(lines));
}

TEST(LiveScreen, BadRepliesAreCountedAtOnceBeforeTheFirstFrameAndAfter) {
    ScreenTerminal terminal(40, 120);
    LiveScreen screen(Controls(), CellLook{}, FrameRange(Range{}, false), terminal.slave);
    screen.ShowWaiting();
    EXPECT_EQ(terminal.Shown(), InPlace({"waiting for the first frame  (q quits)"}));
    screen.ShowSkipped(3);
    EXPECT_EQ(terminal.Shown(), InPlace({"waiting for the first frame  bad 3  (q quits)"}));
    screen.Show(KnownFrame());
    terminal.Shown();
    // Without waiting for a frame that may never come.
    screen.ShowSkipped(4);
    std::vector<std::string> lines = testing_support::KnownLines();
    lines.push_back("frame 7  0.0 fps  " + kFigures + "(r0 c5)  mean 27.8  bad 4");
    lines.push_back(kLegend);
    EXPECT_EQ(terminal.Shown(), InPlace(lines));
    // A source gone quiet is said first, where a narrow window still shows it.
    screen.SetLead("no frame for 3 s");
    lines[24] = "no frame for 3 s  " + lines[24];
    EXPECT_EQ(terminal.Shown(), InPlace(lines));
}

TEST(LiveScreen, NotesStandOnTheWaitingLineTooAndAfterTheFigures) {
    ScreenTerminal terminal(40, 120);
    LiveScreen screen(Controls(), CellLook{}, FrameRange(Range{}, false), terminal.slave);
    screen.ShowWaiting();
    EXPECT_EQ(terminal.Shown(), InPlace({"waiting for the first frame  (q quits)"}));
    screen.SetNote("broker", "broker b:1883: connected");
    EXPECT_EQ(terminal.Shown(),
              InPlace({"waiting for the first frame  (q quits)  broker b:1883: connected"}));
    screen.ShowSkipped(2);
    EXPECT_EQ(terminal.Shown(),
              InPlace({"waiting for the first frame  bad 2  (q quits)  broker b:1883: connected"}));
    screen.Show(KnownFrame());
    std::vector<std::string> lines = testing_support::KnownLines();
    lines.push_back("frame 7  0.0 fps  " + kFigures +
                    "(r0 c5)  mean 27.8  bad 2  broker b:1883: connected");
    lines.push_back(kLegend);
    EXPECT_EQ(terminal.Shown(), InPlace(lines));
    screen.SetNote("broker", "broker b:1883: lost; retrying");
    lines[24] = "frame 7  0.0 fps  " + kFigures +
                "(r0 c5)  mean 27.8  bad 2  broker b:1883: lost; retrying";
    EXPECT_EQ(terminal.Shown(), InPlace(lines));
}

TEST(LiveScreen, ASmallTerminalGetsWhatFits) {
    ScreenTerminal terminal(3, 10);
    LiveScreen screen(Controls(), CellLook{}, FrameRange(Range{}, false), terminal.slave);
    screen.Show(KnownFrame());
    std::string expected = "<home>";
    for (size_t row = 0; row < 3; ++row) {
        std::string cut;
        AppendClipped(cut, testing_support::KnownLines()[row], 10);
        expected += (row > 0 ? "\r\n" : "") + cut;
    }
    EXPECT_EQ(terminal.Shown(), expected) << "full lines, nothing past the last row";
}

TEST(Screen, HomeThenEachLineOverTheOldThenTheRestCleared) {
    EXPECT_EQ(Composed({"ab", "c"}, TerminalSize{}), "<home>ab<el>\r\nc<el><ed>");
    EXPECT_EQ(Composed({"ab", "c"}, TerminalSize{10, 80}), "<home>ab<el>\r\nc<el><ed>");
}

TEST(Screen, NothingIsDrawnPastTheEdges) {
    // Two rows: the third line is left out, and nothing below needs clearing.
    EXPECT_EQ(Composed({"abcd", "ef", "gh"}, TerminalSize{2, 3}), "<home>abc\r\nef<el>");
    // A line as wide as the screen is not cleared after (that would take its last cell); the
    // rest of the screen is cleared from the next line on.
    EXPECT_EQ(Composed({"ab", "cde"}, TerminalSize{5, 3}), "<home>ab<el>\r\ncde\r\n<ed>");
}

TEST(Screen, ClippingCountsCharactersAndKeepsSequences) {
    size_t cells = 0;
    EXPECT_EQ(Clipped("\u2591\u2592\u2593\u2588", 2, &cells), "\u2591\u2592");
    EXPECT_EQ(cells, 2u);
    const std::string row = "\x1b[48;2;1;2;3m  \x1b[48;5;16m  \x1b[0m";
    EXPECT_EQ(Clipped(row, 3, &cells), "\x1b[48;2;1;2;3m  \x1b[48;5;16m \x1b[0m");
    EXPECT_EQ(cells, 3u);
    EXPECT_EQ(Clipped(row, 0, &cells), row);
    EXPECT_EQ(cells, 4u);
    EXPECT_EQ(Clipped("frame 1", 5), "frame");
}

TEST(Keys, EachKeyDoesItsOneThing) {
    ViewState state;
    for (char typed : std::string("mmr")) {
        if (auto key = KeyFor(typed)) Apply(*key, state);
    }
    EXPECT_EQ(state.flip, Flip::V);
    EXPECT_EQ(state.rotation, Rotation::R90);
    EXPECT_FALSE(state.paused);
    Apply(*KeyFor(' '), state);
    EXPECT_TRUE(state.paused);
    Apply(*KeyFor(' '), state);
    EXPECT_FALSE(state.paused);
    EXPECT_FALSE(state.quit);
    Apply(*KeyFor('Q'), state);
    EXPECT_TRUE(state.quit);
    EXPECT_FALSE(state.snapshotAsked);
    Apply(*KeyFor('s'), state);
    EXPECT_TRUE(state.snapshotAsked);
    for (char other : std::string("x\x1b[A0")) {
        EXPECT_FALSE(KeyFor(other)) << int(other);
    }
    // Return opens the fleet's selected sensor, and changes nothing of one sensor's view.
    const ViewState before = state;
    for (char typed : std::string("\r\n")) {
        ASSERT_EQ(KeyFor(typed), Key::ENTER) << int(typed);
        Apply(Key::ENTER, state);
    }
    EXPECT_EQ(state.flip, before.flip);
    EXPECT_EQ(state.cursor, before.cursor);
    EXPECT_EQ(state.paused, before.paused);
}

TEST(Terminfo, PaddingIsTakenOut) {
    EXPECT_EQ(WithoutPadding("\x1b[?1049h"), "\x1b[?1049h");
    EXPECT_EQ(WithoutPadding("\x1b[H\x1b[2J$<50>"), "\x1b[H\x1b[2J");
    EXPECT_EQ(WithoutPadding("a$<5*/>b$<"), "ab$<");
}

namespace {

// The controls with a cursor move that shows its row and column as written, from 0.
TerminalCapabilities MovingControls() {
    TerminalCapabilities caps = Controls();
    caps.moveTo = "<%p1%d,%p2%d>";
    caps.clearScreen = "<clear>";
    return caps;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(PictureFit, TheLargestPictureOfTheShapeAtAnySizeInTheMiddle) {
    struct Case {
        size_t gridRows, gridColumns, windowRows, windowColumns;
        size_t width, height, top, left, rows, columns, textLeft;
        bool cut;
    };
    const Case cases[] = {
        // 76 pixel rows above the two text lines: 101 x 76 (101 x 3/4 = 75.75).
        {24, 32, 40, 120, 101, 76, 0, 9, 38, 101, 9, false},
        {24, 32, 24, 80, 59, 44, 0, 10, 22, 59, 0, false},
        {24, 32, 30, 100, 75, 56, 0, 12, 28, 75, 12, false},
        {24, 32, 70, 240, 181, 136, 0, 29, 68, 181, 29, false},
        // Turned: 24 wide and 32 high.
        {32, 24, 40, 120, 57, 76, 0, 31, 38, 57, 31, false},
        // The columns decide, the height is odd: the last cell row holds an upper pixel only.
        {24, 32, 60, 100, 100, 75, 10, 0, 38, 100, 0, false},
        // One pixel per reading just fits; a column less does not.
        {24, 32, 14, 32, 32, 24, 0, 0, 12, 32, 0, false},
        {24, 32, 14, 31, 32, 24, 0, 0, 12, 31, 0, true},
        // Too small for one pixel per reading: one anyway, from the top left, cut.
        {24, 32, 10, 20, 32, 24, 0, 0, 8, 20, 0, true},
        {24, 32, 2, 20, 32, 24, 0, 0, 0, 20, 0, true},
        // Size unknown: one pixel per reading.
        {24, 32, 0, 0, 32, 24, 0, 0, 12, 32, 0, false},
    };
    for (const Case& c : cases) {
        const PictureFit fit =
            FitPicture(c.gridRows, c.gridColumns, TerminalSize{c.windowRows, c.windowColumns});
        const std::string what =
            std::to_string(c.gridRows) + " x " + std::to_string(c.gridColumns) + " in " +
            std::to_string(c.windowRows) + " x " + std::to_string(c.windowColumns);
        EXPECT_EQ(fit.map, (MapSize{c.width, c.height})) << what;
        EXPECT_EQ(fit.top, c.top) << what;
        EXPECT_EQ(fit.left, c.left) << what;
        EXPECT_EQ(fit.rows, c.rows) << what;
        EXPECT_EQ(fit.columns, c.columns) << what;
        EXPECT_EQ(fit.textRow, c.top + c.rows) << what;
        EXPECT_EQ(fit.textLeft, c.textLeft) << what;
        EXPECT_EQ(fit.cut, c.cut) << what;
        if (!c.cut && c.windowRows != 0) {
            EXPECT_EQ(MapOfWidth(c.gridRows, c.gridColumns, c.width).height, c.height)
                << what << ": the picture --snapshot --width makes";
            const MapSize wider = MapOfWidth(c.gridRows, c.gridColumns, c.width + 1);
            EXPECT_TRUE(wider.width > c.windowColumns || wider.height > 2 * (c.windowRows - 2))
                << what << ": a pixel wider would not fit";
        }
    }
}

TEST(PixelCells, OnlyTheChangedCellsAreSentAndShortGapsAreDrawnOver) {
    const Rgb a{1, 2, 3}, b{4, 5, 6};
    PixelCells before;
    before.rows = 2;
    before.columns = 8;
    before.cells.assign(16, PixelCell{a, a});
    std::string out;
    AppendCellChanges(out, before, nullptr, 3, 4, "<%p1%d,%p2%d>", ColourDepth::TRUE_COLOUR);
    const std::string row(8 * 3, ' ');
    EXPECT_EQ(Count(out, kUpperHalf), 16u) << "every cell without a last frame";
    EXPECT_EQ(out.rfind("<3,4>\x1b[38;2;1;2;3;48;2;1;2;3m\u2580", 0), 0u) << out;
    EXPECT_NE(out.find("<4,4>"), std::string::npos) << "each row from its start";
    EXPECT_EQ(out.substr(out.size() - 4), "\x1b[0m");

    out.clear();
    AppendCellChanges(out, before, &before, 3, 4, "<%p1%d,%p2%d>", ColourDepth::TRUE_COLOUR);
    EXPECT_EQ(out, "") << "nothing changed, nothing sent";

    PixelCells now = before;
    now.cells[1] = PixelCell{b, std::nullopt};  // row 0: columns 1, 3 and 7 change
    now.cells[3] = PixelCell{b, a};
    now.cells[7] = PixelCell{a, b};
    out.clear();
    AppendCellChanges(out, now, &before, 3, 4, "<%p1%d,%p2%d>", ColourDepth::TRUE_COLOUR);
    EXPECT_EQ(out,
              "<3,5>\x1b[38;2;4;5;6m\u2580"        // no background: the terminal's own, as it was
              "\x1b[38;2;1;2;3;48;2;1;2;3m\u2580"  // one unchanged cell drawn over
              "\x1b[38;2;4;5;6m\u2580"
              "<3,11>\x1b[38;2;1;2;3;48;2;4;5;6m\u2580\x1b[0m");  // three skipped by a move
}

TEST(LiveScreen, FilledColourSendsOnlyWhatChanged) {
    ScreenTerminal terminal(40, 120);
    const CellLook colour{true, ColourDepth::TRUE_COLOUR};
    LiveScreen screen(MovingControls(), colour, FrameRange(Range{}, false), terminal.slave,
                      PixelLook{false});
    Frame frame = KnownFrame();
    // A whole picture is more than the terminal holds unread: it is read while it is drawn.
    std::thread drawing([&] { screen.Show(frame); });
    const std::string first = terminal.Shown();
    drawing.join();
    EXPECT_EQ(first.rfind("<clear><0,9>", 0), 0u) << "the picture from its top left";
    EXPECT_EQ(Count(first, kUpperHalf), 38u * 101u);
    EXPECT_NE(first.find("<38,9>frame 7 "), std::string::npos) << "the status line under it";

    frame.number = 8;
    screen.Show(frame);
    const std::string same = terminal.Shown();
    EXPECT_EQ(Count(same, kUpperHalf), 0u) << "the picture as it was: " << same;
    EXPECT_EQ(same.rfind("<38,9>frame 8 ", 0), 0u) << same;
    EXPECT_EQ(same.find("<39,"), std::string::npos) << "the legend is as it was too";

    // Reading (0, 0) covers pixels 0 to 2 of rows 0 to 2 (101 / 32 and 76 / 24 pixels a reading,
    // by the nearest): cell rows 0 and 1, 3 columns each.
    frame.grid.cells[0] = 30.0f;
    screen.Show(frame);
    const std::string changed = terminal.Shown();
    EXPECT_EQ(Count(changed, kUpperHalf), 6u) << changed;
    EXPECT_EQ(changed.rfind("<0,9>", 0), 0u) << changed;
    EXPECT_NE(changed.find("<1,9>"), std::string::npos) << changed;
}

TEST(LiveScreen, FilledColourRingsEachPersonFound) {
    ScreenTerminal terminal(40, 120);
    const CellLook colour{true, ColourDepth::TRUE_COLOUR};
    LiveScreen screen(MovingControls(), colour, FrameRange(Range{}, false), terminal.slave,
                      PixelLook{false});
    Frame frame = KnownFrame();
    frame.detection = Detection{};
    std::thread drawing([&] { screen.Show(frame); });
    terminal.Shown();
    drawing.join();

    // A person at reading (6, 10), whose block is pixel rows 19 to 21 and columns 32 to 34 of the
    // 101 x 76 picture: the ring runs over rows 18 to 22 and columns 31 to 35, so it starts in
    // cell row 9 (the screen's row 9) at column 9 + 31.
    frame.number = 8;
    frame.detection = Detection{1, true, {Person{6.2f, 9.8f, 31.0f}}};
    screen.Show(frame);
    const std::string marked = terminal.Shown();
    EXPECT_EQ(marked.rfind("<9,40>", 0), 0u) << marked;
    EXPECT_GT(Count(marked, kUpperHalf), 0u) << marked;
    EXPECT_NE(marked.find("people 1"), std::string::npos) << marked;
}

TEST(Keys, ArrowsAndEscAmongTheTypedBytes) {
    const std::vector<Key> keys = KeysIn(
        "\x1b[A\x1bOBhj\x1b[5~kl\x1b"
        "c?\x1b[C\x1b[D");
    const std::vector<Key> expected = {Key::UP,   Key::DOWN,  Key::LEFT,        Key::DOWN,
                                       Key::UP,   Key::RIGHT, Key::HIDE_CURSOR, Key::CURSOR,
                                       Key::HELP, Key::RIGHT, Key::LEFT};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(KeysIn("\x1b"), std::vector<Key>{Key::HIDE_CURSOR});
    EXPECT_EQ(KeysIn("\x1b[").size(), 0u) << "an unfinished sequence is no key";
}

TEST(Keys, ABurstOfArrowsIsTakenWhole) {
    // 30 arrows are 90 bytes: more than one read takes, and 64 would end inside a sequence.
    ScreenTerminal terminal(24, 80);
    std::string burst;
    for (int i = 0; i < 30; ++i)
        burst += "\x1b[C";
    terminal.pty.Send(burst);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(KeysIn(TypedKeys(terminal.slave)), std::vector<Key>(30, Key::RIGHT));
}

TEST(Keys, TheCursorShowsFirstThenMovesWithinThePictureAsTurned) {
    ViewState state;
    Apply(Key::RIGHT, state);
    EXPECT_TRUE(state.cursor.shown);
    EXPECT_EQ(state.cursor, (CellCursor{0, 0, true})) << "shown where it is";
    for (int i = 0; i < 40; ++i) {
        Apply(Key::RIGHT, state);
        Apply(Key::DOWN, state);
    }
    EXPECT_EQ(state.cursor, (CellCursor{23, 31, true})) << "kept within 24 x 32";
    Apply(Key::ROTATE, state);
    EXPECT_EQ(state.cursor, (CellCursor{23, 23, true})) << "kept within 32 x 24";
    Apply(Key::UP, state);
    Apply(Key::LEFT, state);
    EXPECT_EQ(state.cursor, (CellCursor{22, 22, true}));
    Apply(Key::CURSOR, state);
    EXPECT_FALSE(state.cursor.shown);
    Apply(Key::CURSOR, state);
    EXPECT_TRUE(state.cursor.shown);
    Apply(Key::HIDE_CURSOR, state);
    Apply(Key::HIDE_CURSOR, state);
    EXPECT_FALSE(state.cursor.shown) << "Esc only hides";
    Apply(Key::HELP, state);
    EXPECT_TRUE(state.help);
    // A turned publisher's frame is 32 x 24 before any turn of the viewer's.
    ViewState turned;
    turned.shape = GridShape{32, 24};
    for (int i = 0; i < 40; ++i) {
        Apply(Key::RIGHT, turned);
        Apply(Key::DOWN, turned);
    }
    EXPECT_EQ(turned.cursor, (CellCursor{31, 23, true})) << "kept within 32 x 24";
}
