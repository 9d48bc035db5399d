// The live view end to end in a real terminal: heatmap --live runs in a tmux pane of a server
// of this test's own, fed known frames by the test on a pseudo-terminal; the test types keys
// and reads the screen as a person would see it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/DecodedPng.hpp"
#include "tests/support/Frames.hpp"
#include "tests/support/PaneCells.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/Pty.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/Tmux.hpp"
#include "tests/support/TurnedFrames.hpp"
#include "tests/support/Wait.hpp"
#include "viewer/frame/Grid.hpp"
#include "viewer/reply/Reply.hpp"

using namespace vz::heatmap;

using namespace std::chrono_literals;
using testing_support::ChildProcess;
using testing_support::Pty;
using testing_support::Tmux;
using testing_support::WithoutTrailingBlanks;

namespace {

constexpr const char* kMark = "SHELL-SCREEN";
constexpr const char* kUpperHalf = "\u2580";
const std::string kLegend =
    "\u2591 20\u201325 \u2592 25\u201329 \u2593 29\u201333 \u2588 33\u201337  blank = outside";

// The device: answers each request with the known frame, about 20 times a second, or stays
// silent.
class KnownDevice {
public:
    KnownDevice() : thread_([this] { Serve(); }) {}
    ~KnownDevice() {
        stop_ = true;
        thread_.join();
    }
    const std::string& path() const { return pty_.slavePath(); }
    int requests() const { return requests_; }
    void FallSilent() { silent_ = true; }

private:
    void Serve() {
        while (!stop_) {
            for (char byte : pty_.Receive(50, 0)) {
                if (byte != '@') continue;
                ++requests_;
                if (silent_) continue;
                std::this_thread::sleep_for(50ms);
                pty_.Send(testing_support::KnownReply());
            }
        }
    }
    Pty pty_;
    std::atomic<bool> stop_{false}, silent_{false};
    std::atomic<int> requests_{0};
    std::thread thread_;
};

// The one child of pid (the program that report_status runs).
std::optional<pid_t> ChildOf(pid_t pid) {
    const std::string task = std::to_string(pid);
    std::ifstream children("/proc/" + task + "/task/" + task + "/children");
    pid_t child = 0;
    if (!(children >> child)) return std::nullopt;
    return child;
}

// The input mode of the pane's terminal, read on a descriptor of our own.
std::optional<termios2> InputMode(const std::string& tty) {
    const int fd = open(tty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    termios2 mode{};
    const bool read = ioctl(fd, TCGETS2, &mode) == 0;
    close(fd);
    if (!read) return std::nullopt;
    return mode;
}

bool KeyByKey(const termios2& mode) {
    return (mode.c_lflag & (ICANON | ECHO)) == 0;
}

class LiveView : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto reason = Tmux::Unavailable()) GTEST_SKIP() << *reason;
    }
    // heatmap -d DEVICE --live with options (DEVICE: the known one unless path is given), in
    // a pane of a new server.
    void Start(const std::vector<std::string>& options, const std::string& path = "") {
        std::vector<std::string> command = {HEATMAP_PATH, "-d", path.empty() ? device.path() : path,
                                            "--live"};
        command.insert(command.end(), options.begin(), options.end());
        StartPane(command);
    }
    void StartPane(const std::vector<std::string>& program, int columns = 120, int rows = 40) {
        std::vector<std::string> command = {REPORT_STATUS_PATH, kMark};
        command.insert(command.end(), program.begin(), program.end());
        tmux.emplace(command, columns, rows);
        EXPECT_TRUE(tmux->started) << "tmux started a server before, but not now";
        tty = tmux->Show("#{pane_tty}");
    }

    // The screen shows exactly one grid (as lines), the status line and the legend.
    void ExpectOneFrame(const std::vector<std::string>& grid, const std::string& status) {
        const std::vector<std::string> screen = tmux->Screen();
        ASSERT_EQ(screen.size(), 40u);
        for (size_t row = 0; row < grid.size(); ++row) {
            EXPECT_EQ(screen[row], WithoutTrailingBlanks(grid[row])) << "row " << row;
        }
        EXPECT_TRUE(std::regex_match(screen[grid.size()], std::regex(status)))
            << screen[grid.size()];
        EXPECT_EQ(screen[grid.size() + 1], kLegend);
        for (size_t row = grid.size() + 2; row < screen.size(); ++row) {
            EXPECT_EQ(screen[row], "") << "row " << row;
        }
        EXPECT_EQ(tmux->Show("#{alternate_on} #{cursor_flag}"), "1 0")
            << "on the alternate screen with the cursor hidden";
    }

    // After the end: the shell's screen as it was, with the cursor and the input mode back.
    void ExpectShellScreen(const std::string& ending) {
        ASSERT_TRUE(tmux->WaitFor(std::regex("^" + ending + "$"), 5s)) << ending;
        const std::vector<std::string> screen = tmux->Screen();
        ASSERT_GE(screen.size(), 2u);
        EXPECT_EQ(screen[0], kMark);
        EXPECT_EQ(screen[1], ending);
        for (size_t row = 2; row < screen.size(); ++row) {
            EXPECT_EQ(screen[row], "") << "row " << row;
        }
        EXPECT_EQ(tmux->Show("#{alternate_on} #{cursor_flag}"), "0 1");
        const std::optional<termios2> mode = InputMode(tty);
        ASSERT_TRUE(mode) << tty;
        EXPECT_FALSE(KeyByKey(*mode)) << "line input and echo are back";
        EXPECT_EQ(mode->c_cc[VSUSP], 032) << "Ctrl-Z is back";
    }

    KnownDevice device;
    std::optional<Tmux> tmux;
    std::string tty;
};

const std::string kStatus = "frame [0-9]+  [0-9]+\\.[0-9] fps  min 10\\.0  max 40\\.0 ";

}  // namespace

TEST_F(LiveView, DrawsInPlaceMirrorsOnMAndQuitsWithStatusZero) {
    Start({"--color", "never"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("^frame ([3-9]|[1-9][0-9]+) "))) << "no third frame:\n"
                                                                          << tmux->Colours();
    ExpectOneFrame(testing_support::KnownLines(), kStatus + "\\(r0 c5\\)  mean 27\\.8  bad 0");
    const std::optional<termios2> live = InputMode(tty);
    ASSERT_TRUE(live);
    EXPECT_TRUE(KeyByKey(*live)) << "keys are read without Enter";

    tmux->Type("m");
    ASSERT_TRUE(tmux->WaitFor(std::regex("  flip h$")));
    ExpectOneFrame(testing_support::MirroredLines(testing_support::KnownLines()),
                   kStatus + "\\(r0 c2\\)  mean 27\\.8  bad 0  flip h");

    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LiveView, SKeyWritesAPictureHereAndSaysSo) {
    testing_support::TempDir here;
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(here.path());  // the pane starts in the folder it is made in
    Start({"--color", "never"});
    std::filesystem::current_path(previous);
    ASSERT_TRUE(tmux->WaitFor(std::regex("^frame [1-9]")));
    tmux->Type("s");
    ASSERT_TRUE(tmux->WaitFor(std::regex("bad 0  saved heatmap-[0-9]{8}-[0-9]{6}\\.png$")))
        << tmux->Colours();
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(here.path())) {
        pictures.push_back(entry.path().filename());
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(testing_support::ReadFile(here / pictures[0]).substr(1, 3), "PNG");
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LiveView, CtrlCPutsTheTerminalBackThenEndsByTheSignal) {
    Start({"--color", "never", "--rotate", "90"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("^frame ([3-9]|[1-9][0-9]+) .*rotate 90$")));
    ExpectOneFrame(testing_support::KnownLinesTurned(),
                   kStatus + "\\(r0 c0\\)  mean 27\\.8  bad 0  rotate 90");
    tmux->Type("C-c");
    ExpectShellScreen("killed by signal 2");
}

TEST_F(LiveView, PauseHoldsTheFrameAndAsksForNothing) {
    Start({"--color", "never"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("^frame [0-9]+ ")));
    tmux->Type("Space");
    ASSERT_TRUE(tmux->WaitFor(std::regex("  paused$")));
    std::this_thread::sleep_for(200ms);  // a request already out is answered and drawn
    const int held = device.requests();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(device.requests(), held) << "no request while paused";
    ExpectOneFrame(testing_support::KnownLines(),
                   kStatus + "\\(r0 c5\\)  mean 27\\.8  bad 0  paused");
    tmux->Type("m");
    ASSERT_TRUE(tmux->WaitFor(std::regex("  flip h  paused$"))) << "the held frame is turned";
    ExpectOneFrame(testing_support::MirroredLines(testing_support::KnownLines()),
                   kStatus + "\\(r0 c2\\)  mean 27\\.8  bad 0  flip h  paused");
    tmux->Type("Space");
    ASSERT_TRUE(tmux->WaitFor(std::regex("  flip h$")));
    testing_support::WaitFor([&] { return device.requests() >= held + 3; }, 5s);
    EXPECT_GE(device.requests(), held + 3) << "requests again after the pause";
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LiveView, SilentDeviceStillEndsOnQAndOnTerm) {
    device.FallSilent();
    Start({"--color", "never"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("^waiting for the first frame  \\(q quits\\)$")));
    tmux->Type("q");
    ExpectShellScreen("exited 0");

    KnownDevice other;
    other.FallSilent();
    tmux.reset();
    Start({}, other.path());
    ASSERT_TRUE(tmux->WaitFor(std::regex("^waiting for the first frame")));
    const std::optional<pid_t> heatmap = ChildOf(std::stoi(tmux->Show("#{pane_pid}")));
    ASSERT_TRUE(heatmap);
    kill(*heatmap, SIGTERM);
    ExpectShellScreen("killed by signal 15");
}

TEST_F(LiveView, EveryWaitStillEndsOnQ) {
    testing_support::TempDir dir;
    // A device whose output is stopped, as flow control stops it: the request cannot go out.
    Pty stopped;
    const UniqueFd held(open(stopped.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_EQ(ioctl(held.get(), TCXONC, TCOOFF), 0);
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string shown;  // once the wait has begun
    };
    const Case cases[] = {
        {"a device awaited with --reconnect",
         {"--reconnect", "-d", dir / "missing"},
         "^waiting for the first frame"},
        {"a replay's record due a minute later", {"--replay", dir / "gap"}, "^frame 1 "},
        {"a request the device does not take",
         {"-d", stopped.slavePath()},
         "^waiting for the first frame"},
    };
    const std::string reply = testing_support::KnownReply();
    const std::string record = " " + std::to_string(reply.size()) + "\n" + reply + "\n";
    testing_support::WriteFile(dir / "gap", "tavrel-recording 1\n2026-12-22T05:14:03.000000Z" +
                                                record + "2026-12-22T05:15:03.000000Z" + record);
    for (const Case& c : cases) {
        std::vector<std::string> command = {HEATMAP_PATH, "--live", "--color", "never"};
        command.insert(command.end(), c.options.begin(), c.options.end());
        tmux.reset();
        StartPane(command);
        ASSERT_TRUE(tmux->WaitFor(std::regex(c.shown))) << c.what;
        std::this_thread::sleep_for(700ms);  // well into the wait
        tmux->Type("q");
        ExpectShellScreen("exited 0");
    }
}

TEST_F(LiveView, BadRepliesAreCountedBeforeTheFirstFrame) {
    // With --keep-going a piece with more after its number is a bad reply; the good one is due
    // a minute later.
    testing_support::TempDir dir;
    const std::string reply = testing_support::KnownReply();
    const std::string bad = "21|22abc|\n@";
    testing_support::WriteFile(dir / "r", "tavrel-recording 1\n2026-12-22T05:14:03.000000Z " +
                                              std::to_string(bad.size()) + "\n" + bad +
                                              "\n2026-12-22T05:15:03.000000Z " +
                                              std::to_string(reply.size()) + "\n" + reply + "\n");
    StartPane({HEATMAP_PATH, "--live", "--keep-going", "--replay", dir / "r"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("^waiting for the first frame  bad 1  \\(q quits\\)$")))
        << tmux->Colours();
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LiveView, InColourThePictureFillsTheWindowWithOrWithoutFill) {
    for (const std::vector<std::string>& fill : {std::vector<std::string>{}, {"--fill"}}) {
        std::vector<std::string> options = {"--color", "always"};
        options.insert(options.end(), fill.begin(), fill.end());
        tmux.reset();
        Start(options);
        ASSERT_TRUE(tmux->WaitFor(std::regex("^ {9}frame [0-9]+ ")));
        // 40 is above the range: the palette's last colour, in the cube without COLORTERM.
        const std::string colours = tmux->Colours();
        EXPECT_NE(colours.find(";5;229m"), std::string::npos) << colours.substr(0, 300);
        const std::vector<std::string> screen = tmux->Screen();
        ASSERT_EQ(screen.size(), 40u);
        std::string row(9, ' ');
        for (int pixel = 0; pixel < 101; ++pixel)
            row += kUpperHalf;
        for (size_t line = 0; line < 38; ++line)
            EXPECT_EQ(screen[line], row) << "row " << line << (fill.empty() ? "" : " with --fill");
        EXPECT_EQ(screen[39].rfind(std::string(9, ' ') + "20.0 ", 0), 0u) << screen[39];
        tmux->Type("q");
        ExpectShellScreen("exited 0");
    }
}

TEST_F(LiveView, TheDemoShowsItToo) {
    StartPane({HEATMAP_DEMO_PATH, "--live", "--color", "never", "--fps", "20"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("^frame ([3-9]|[1-9][0-9]+)  [0-9.]+ fps  min ")));
    const std::vector<std::string> screen = tmux->Screen();
    ASSERT_EQ(screen.size(), 40u);
    for (size_t row = 0; row < 24; ++row) {
        // Only blanks and shades, at most 32 of them (capture-pane drops blanks at the end).
        EXPECT_TRUE(
            std::regex_match(screen[row], std::regex("( |\u2591|\u2592|\u2593|\u2588){0,32}")))
            << "row " << row << ": " << screen[row];
    }
    EXPECT_EQ(screen[24].rfind("frame ", 0), 0u) << screen[24];
    EXPECT_EQ(screen[25], kLegend);
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LiveView, WithDetectEachPersonIsMarkedAndTheStatusLineCountsThem) {
    // Both people of the scene are in view from its 25th second to its 70th: from about 3 s
    // into the replay to 9 s at eight times the pace.
    StartPane({HEATMAP_PATH, "--live", "--color", "never", "--detect", "--replay",
               std::string(TESTS_DATA_DIR) + "/people-2.rec", "--speed", "8"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("  bad 0  people 2$"), 20s)) << tmux->Colours();
    const std::vector<std::string> screen = tmux->Screen();
    ASSERT_GE(screen.size(), 25u);
    size_t marks = 0;
    for (size_t row = 0; row < 24; ++row)
        marks += static_cast<size_t>(std::count(screen[row].begin(), screen[row].end(), '@'));
    EXPECT_EQ(marks, 2u) << tmux->Colours();
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

namespace {

using testing_support::PaneCell;
using testing_support::PaneCells;
using testing_support::TextOf;

// Where the colour picture should stand, and how large: width x height pixels, its top left
// cell, and the rows and columns of it shown (fewer when cut); the status line starts at
// (top + rows, textLeft).
struct Placement {
    size_t width, height, top, left, rows, columns, textLeft;
};

// The pixel (x, y) of a picture as --snapshot would paint it; the live view must agree.
using PixelOf = std::function<std::optional<Rgb>(size_t x, size_t y)>;
using testing_support::LastLines;

// The known frame as drawn in width x height pixels, by the nearest neighbour: each pixel the
// palette colour of the reading under its centre.
PixelOf KnownPixels(Rotation rotation, size_t width, size_t height) {
    const Grid grid = Arrange(ParseReply(testing_support::KnownReply()), Flip::NONE, rotation);
    return [grid, width, height](size_t x, size_t y) -> std::optional<Rgb> {
        if (y >= height) return std::nullopt;  // below a picture of odd height
        const size_t row = (2 * y + 1) * grid.rows / (2 * height);
        return ColourOf(grid.at(row, (2 * x + 1) * grid.columns / (2 * width)), Range{});
    };
}
PixelOf KnownPixels(Rotation rotation, const Placement& at) {
    return KnownPixels(rotation, at.width, at.height);
}

// How the pane's cells differ from the picture placed so (each cell the upper half block in
// its upper pixel's colour on its lower one's), from blank margins beside and above it, and
// where the status line should start; "" when they do not. Pixels for which skip is true are
// not compared.
std::string PictureDifference(const PaneCells& cells, const Placement& at, const PixelOf& pixel,
                              const std::function<bool(size_t, size_t)>& skip = {}) {
    std::ostringstream wrong;
    size_t count = 0;
    const auto note = [&](size_t row, size_t column, const std::string& what) {
        if (count++ < 5) wrong << "cell r" << row << " c" << column << ": " << what << "; ";
    };
    for (size_t row = 0; row < at.top + at.rows && row < cells.size(); ++row) {
        for (size_t column = 0; column < cells[row].size(); ++column) {
            const PaneCell& cell = cells[row][column];
            const bool inside = row >= at.top && column >= at.left && column < at.left + at.columns;
            if (!inside) {
                if (cell.text != " " || cell.bg) note(row, column, "not a blank margin");
                continue;
            }
            const size_t x = column - at.left, y = 2 * (row - at.top);
            if (skip && (skip(x, y) || skip(x, y + 1))) continue;
            if (cell.text != kUpperHalf) note(row, column, "not the upper half block");
            if (cell.fg != pixel(x, y)) note(row, column, "upper pixel");
            if (cell.bg != pixel(x, y + 1)) note(row, column, "lower pixel");
        }
    }
    const size_t textRow = at.top + at.rows;
    if (textRow >= cells.size() || TextOf(cells[textRow], at.textLeft).rfind("frame ", 0) != 0)
        note(textRow, at.textLeft, "not the status line");
    if (count > 5) wrong << "and " << count - 5 << " more";
    return wrong.str();
}

class LivePicture : public LiveView {
protected:
    // heatmap --live in 24-bit colour with options, in a pane of columns x rows.
    void StartFilled(const std::vector<std::string>& options, int columns, int rows) {
        std::vector<std::string> command = {"/usr/bin/env", "COLORTERM=truecolor",
                                            HEATMAP_PATH,   "-d",
                                            device.path(),  "--live",
                                            "--color",      "always"};
        command.insert(command.end(), options.begin(), options.end());
        StartPane(command, columns, rows);
        this->columns = static_cast<size_t>(columns);
    }
    PaneCells Cells() { return testing_support::CellsOfCapture(tmux->Colours(), columns); }
    // Waits until the pane shows the picture so; "" then, else how it differs at the deadline.
    std::string AwaitPicture(const Placement& at, const PixelOf& pixel) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        std::string difference;
        do {
            difference = PictureDifference(Cells(), at, pixel);
            if (difference.empty()) return "";
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < deadline);
        return difference;
    }
    // The status line's text, found by its start.
    std::string Status() {
        for (const std::string& line : tmux->Screen()) {
            const size_t at = line.find("frame ");
            if (at != std::string::npos) return line.substr(at);
        }
        return "";
    }
    bool AwaitStatus(const std::string& pattern) {
        return tmux->WaitFor(std::regex("(^| )" + pattern));
    }
    // Waits for a status line of frame number or a later one (at 20 frames a second, one may
    // come and go between two looks at the screen) that also holds pattern.
    bool AwaitFrameFrom(unsigned long number, const std::string& pattern = "") {
        return testing_support::WaitFor(
            [&] {
                const std::string shown = Status();
                return shown.size() > 6 && std::strtoul(shown.c_str() + 6, nullptr, 10) >= number &&
                       std::regex_search(shown, std::regex(pattern));
            },
            10s);
    }

    size_t columns = 120;
};

}  // namespace

TEST_F(LivePicture, FillsTheWindowInSquarePixelsCentredForEachTurn) {
    struct Case {
        Rotation rotation;
        int columns, rows;
        Placement at;
    };
    // 24 x 32 readings in 120 x 40 cells (38 rows above the status line and the legend, so 76
    // pixel rows): 101 x 76 pixels, 101 x 3/4 = 75.75 rows. Turned, 24 wide and 32 high.
    const Case cases[] = {
        {Rotation::R0, 120, 40, {101, 76, 0, 9, 38, 101, 9}},
        {Rotation::R0, 100, 30, {75, 56, 0, 12, 28, 75, 12}},
        {Rotation::R0, 80, 24, {59, 44, 0, 10, 22, 59, 0}},
        {Rotation::R90, 120, 40, {57, 76, 0, 31, 38, 57, 31}},
        {Rotation::R270, 100, 30, {42, 56, 0, 29, 28, 42, 20}},
    };
    for (const Case& c : cases) {
        const int degrees = static_cast<int>(c.rotation);
        tmux.reset();
        StartFilled({"--rotate", std::to_string(degrees)}, c.columns, c.rows);
        EXPECT_EQ(AwaitPicture(c.at, KnownPixels(c.rotation, c.at)), "")
            << "rotate " << degrees << " in " << c.columns << " x " << c.rows;
        const PaneCells cells = Cells();
        EXPECT_EQ(cells.size(), static_cast<size_t>(c.rows)) << "no line wrapped or scrolled";
        const std::string legend = TextOf(cells[c.at.top + c.at.rows + 1], c.at.textLeft);
        EXPECT_EQ(legend.rfind("20.0 ", 0), 0u) << legend;
        tmux->Type("q");
        ExpectShellScreen("exited 0");
    }
}

TEST_F(LivePicture, AWindowChangeRedrawsAtTheNewSizeAtOnceWhenPaused) {
    StartFilled({}, 120, 40);
    const Placement large{101, 76, 0, 9, 38, 101, 9}, small{75, 56, 0, 12, 28, 75, 12};
    ASSERT_EQ(AwaitPicture(large, KnownPixels(Rotation::R0, large)), "");
    tmux->Type("Space");
    ASSERT_TRUE(AwaitStatus(".*  paused$"));
    tmux->Resize(100, 30);
    EXPECT_EQ(AwaitPicture(small, KnownPixels(Rotation::R0, small)), "")
        << "paused, drawn again at once";
    tmux->Type("Space");
    const unsigned long before = std::stoul(Status().substr(6));
    ASSERT_TRUE(AwaitFrameFrom(before + 2)) << Status();
    EXPECT_EQ(PictureDifference(Cells(), small, KnownPixels(Rotation::R0, small)), "")
        << "new frames at the new size";

    // Too small for one pixel per reading: one anyway, from the top left, cut at the edges.
    tmux->Resize(20, 10);
    ASSERT_TRUE(tmux->WaitFor(std::regex("^window too small")));
    const PaneCells cells = Cells();
    ASSERT_EQ(cells.size(), 10u);
    const PixelOf pixel = KnownPixels(Rotation::R0, 32, 24);
    size_t wrong = 0;
    for (size_t row = 0; row < 8; ++row) {
        for (size_t column = 0; column < 20; ++column) {
            const PaneCell& cell = cells[row][column];
            wrong += cell.fg != pixel(column, 2 * row) || cell.bg != pixel(column, 2 * row + 1);
        }
    }
    EXPECT_EQ(wrong, 0u) << tmux->Colours();
    EXPECT_EQ(TextOf(cells[9]).rfind("20.0", 0), 0u) << "the legend on the last row";
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LivePicture, TheCursorMovesReadsItsCellAndStaysThroughNewFrames) {
    StartFilled({}, 120, 40);
    const Placement at{101, 76, 0, 9, 38, 101, 9};
    ASSERT_EQ(AwaitPicture(at, KnownPixels(Rotation::R0, at)), "");
    EXPECT_EQ(Status().find("cursor"), std::string::npos) << "hidden at first";
    tmux->Type("l");  // shows it where it is
    ASSERT_TRUE(AwaitStatus("bad 0  cursor 10\\.0 \\(r0 c0\\)$")) << Status();
    for (const char* key : {"l", "Right", "j"})
        tmux->Type(key);
    ASSERT_TRUE(AwaitStatus("bad 0  cursor 31\\.0 \\(r1 c2\\)$")) << Status();

    // Its reading's pixels (x 6 to 8, y 3 to 5 of 101 x 76) are framed by a ring of black or
    // white ones.
    const auto ring = [](size_t x, size_t y) {
        const bool within = x >= 5 && x <= 9 && y >= 2 && y <= 6;
        return within && (x == 5 || x == 9 || y == 2 || y == 6);
    };
    const PaneCells cells = Cells();
    EXPECT_EQ(PictureDifference(cells, at, KnownPixels(Rotation::R0, at), ring), "");
    for (size_t x = 5; x <= 9; ++x) {
        const PaneCell& top = cells[at.top + 1][at.left + x];  // pixel row 2, the upper half
        const bool contrast = top.fg == Rgb{0, 0, 0} || top.fg == Rgb{255, 255, 255};
        EXPECT_TRUE(contrast) << "ring at x " << x;
    }
    const PaneCell& inside = cells[at.top + 2][at.left + 7];  // pixel rows 4 and 5
    EXPECT_EQ(inside.fg, ColourOf(31.0f, Range{})) << "the reading itself shows";

    const std::string shown = Status();
    const unsigned long frame = std::stoul(shown.substr(6));
    ASSERT_TRUE(AwaitFrameFrom(frame + 2, "  cursor 31\\.0 \\(r1 c2\\)$"))
        << "on the same cell two frames later: " << Status();
    tmux->Type("c");
    ASSERT_TRUE(AwaitStatus("frame .*bad 0$")) << "c hides it";
    tmux->Type("c");
    ASSERT_TRUE(AwaitStatus("bad 0  cursor 31\\.0 \\(r1 c2\\)$")) << "and shows it there again";
    tmux->Type("Escape");
    ASSERT_TRUE(AwaitStatus("frame .*bad 0$")) << "Esc hides it";
    tmux->Type("?");
    ASSERT_TRUE(tmux->WaitFor(std::regex("^ *q quit, space pause, .* c on/off$")))
        << "? lists the keys";
    tmux->Type("?");
    ASSERT_TRUE(AwaitStatus("frame "));
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LivePicture, SmoothPixelsAreTheSmoothSnapshotsPixels) {
    testing_support::TempDir dir;
    KnownDevice other;
    ChildProcess snapshot({HEATMAP_PATH, "-d", other.path(), "--frames", "1", "--snapshot",
                           dir / "frame.png", "--smooth", "--width", "101"});
    ASSERT_EQ(snapshot.ExitCode(20s), 0) << LastLines(snapshot.Err());
    const testing_support::DecodedPng png =
        testing_support::DecodePng(testing_support::ReadFile(dir / "frame.png"));
    ASSERT_TRUE(png.ok) << png.error;
    const PixelOf pixel = [&png](size_t x, size_t y) -> std::optional<Rgb> {
        return png.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    };
    ASSERT_EQ(png.height, 76u) << "the live view's picture at 120 x 40 is 101 x 76";
    StartFilled({"--smooth"}, 120, 40);
    EXPECT_EQ(AwaitPicture({101, 76, 0, 9, 38, 101, 9}, pixel), "");
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LiveView, TheCursorOnShadeGlyphsIsInverse) {
    Start({"--color", "never"});
    ASSERT_TRUE(tmux->WaitFor(std::regex("^frame [0-9]+ ")));
    for (const char* key : {"j", "j", "l", "l"})
        tmux->Type(key);
    ASSERT_TRUE(tmux->WaitFor(std::regex("  cursor 31\\.0 \\(r1 c2\\)$"))) << tmux->Colours();
    const PaneCells cells = testing_support::CellsOfCapture(tmux->Colours(), 120);
    for (size_t row = 0; row < 24; ++row) {
        for (size_t column = 0; column < 32; ++column) {
            EXPECT_EQ(cells[row][column].inverse, row == 1 && column == 2)
                << "r" << row << " c" << column;
        }
    }
    const std::vector<std::string> screen = tmux->Screen();
    for (size_t row = 0; row < 24; ++row)
        EXPECT_EQ(screen[row], WithoutTrailingBlanks(testing_support::KnownLines()[row]));
    tmux->Type("q");
    ExpectShellScreen("exited 0");
}

TEST_F(LivePicture, TheDemoFillsTheWindowToo) {
    struct Case {
        int columns, rows;
        Placement at;
        bool cursor;  // moved, where the status line has room to say so
    };
    const Case cases[] = {{80, 24, {59, 44, 0, 10, 22, 59, 0}, false},
                          {120, 40, {101, 76, 0, 9, 38, 101, 9}, true}};
    for (const Case& c : cases) {
        tmux.reset();
        // As a user starts it: no option but --live (24-bit colour, as the README's pictures).
        StartPane({"/usr/bin/env", "COLORTERM=truecolor", HEATMAP_DEMO_PATH, "--live"}, c.columns,
                  c.rows);
        ASSERT_TRUE(tmux->WaitFor(std::regex("^ *frame ([3-9]|[1-9][0-9]+)  [0-9.]+ fps  min ")));
        // Onto the warm body in the middle of the picture (the first key shows the cursor).
        for (int step = 0; c.cursor && step < 12; ++step) {
            tmux->Type("Down");
            tmux->Type("Right");
        }
        if (c.cursor) {
            ASSERT_TRUE(AwaitStatus("bad 0  cursor [0-9.]+ \\(r11 c12\\)$")) << Status();
        }
        const std::string capture = tmux->Colours();
        const PaneCells cells =
            testing_support::CellsOfCapture(capture, static_cast<size_t>(c.columns));
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.rows));
        for (size_t row = c.at.top; row < c.at.top + c.at.rows; ++row) {
            for (size_t column = 0; column < cells[row].size(); ++column) {
                const PaneCell& cell = cells[row][column];
                const bool picture = column >= c.at.left && column < c.at.left + c.at.columns;
                const bool right = picture ? cell.text == kUpperHalf && cell.fg && cell.bg
                                           : cell.text == " " && !cell.bg;
                EXPECT_TRUE(right)
                    << c.columns << " x " << c.rows << ": r" << row << " c" << column;
            }
        }
        // The README's pictures of the live view are made from these screens.
        if (const char* path = std::getenv("LIVE_VIEW_CAPTURE")) {
            testing_support::WriteFile(std::string(path) + "-" + std::to_string(c.columns) + "x" +
                                           std::to_string(c.rows) + ".ansi",
                                       capture);
        }
        tmux->Type("q");
        ExpectShellScreen("exited 0");
    }
}
