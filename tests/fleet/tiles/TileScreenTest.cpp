// The fleet's tiles drawn on a pseudo-terminal of a known size: a draw sends only the tiles
// that changed, and a quiet sensor's tile is greyed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <regex>

#include "fleet/Fleet.hpp"
#include "fleet/tiles/TileScreen.hpp"
#include "tests/support/Pty.hpp"

using namespace vz::heatmap;
using namespace std::chrono_literals;

namespace {

// Columns 0 to 15 read 21 and columns 16 to 31 read warm, so two payloads with different warm
// values differ in the right half only.
std::string FramePayload(float warm) {
    std::string json = "{\"frame\":1,\"rows\":24,\"cols\":32,\"readings\":[";
    for (size_t i = 0; i < 768; ++i)
        json += (i > 0 ? "," : "") + std::to_string(i % 32 < 16 ? 21.0f : warm);
    return json + "]}";
}

// The columns that the cursor was sent to in text (xterm's cup, counted from 0).
std::vector<int> ColumnsMovedTo(const std::string& text) {
    std::vector<int> columns;
    const std::regex move("\x1b\\[([0-9]+);([0-9]+)H");
    for (auto at = std::sregex_iterator(text.begin(), text.end(), move);
         at != std::sregex_iterator(); ++at) {
        // The second group is the column, which the terminal counts from 1: "\x1b[5;41H" gives 40.
        columns.push_back(std::stoi((*at)[2]) - 1);
    }
    return columns;
}

class Tiles : public ::testing::Test {
protected:
    void SetUp() override {
        pty.Preset(termios2{});
        slave = open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // winsize takes rows before columns: 24 rows of 80. It is set before a test makes its
        // TileScreen, so the tiles are laid out for a known size.
        const winsize size{24, 80, 0, 0};
        ioctl(slave, TIOCSWINSZ, &size);
        // %i adds 1 to both parameters, so row 0, column 40 is sent as "\x1b[1;41H";
        // ColumnsMovedTo undoes that.
        caps.moveTo = "\x1b[%i%p1%d;%p2%dH";
        caps.clearScreen = "\x1b[H\x1b[2J";
        caps.clearLineEnd = "\x1b[K";
    }
    void TearDown() override { close(slave); }
    // Returns the bytes of this draw alone, as long as each earlier draw was received through here
    // too; an empty string means that nothing was sent.
    std::string Drawn(TileScreen& screen, SteadyTime now) {
        screen.Draw(fleet, now, 0, "");
        return pty.Receive(300, 30);
    }

    testing_support::Pty pty;
    int slave = -1;
    TerminalCapabilities caps;
    Fleet fleet{8};
    const SteadyTime start = std::chrono::steady_clock::now();
    const std::chrono::system_clock::time_point wall{};
};

}  // namespace

TEST_F(Tiles, OnlyWhatChangedIsSentAndAQuietSensorIsGreyed) {
    fleet.TakeFrame("a", FramePayload(30), start, wall);
    fleet.TakeFrame("b", FramePayload(30), start, wall);
    TileScreen screen(caps, CellLook{true, ColourDepth::TRUE_COLOUR}, FrameRange(Range{}, false),
                      slave);
    const std::string first = Drawn(screen, start);
    EXPECT_NE(first.find("a  max 30.0"), std::string::npos);
    EXPECT_NE(first.find("b  max 30.0"), std::string::npos);
    ASSERT_EQ(screen.layout().columns, 2u) << "two side by side in 80 x 24";
    // The left tile starts at column 0, so the right one, b's, starts one tile's width further on.
    const size_t right = screen.layout().width;

    EXPECT_EQ(Drawn(screen, start + 100ms), "") << "nothing changed, nothing sent";

    fleet.TakeFrame("b", FramePayload(35), start + 200ms, wall);
    const std::string second = Drawn(screen, start + 200ms);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.find("a  max"), std::string::npos) << "a's tile is left alone";
    for (int column : ColumnsMovedTo(second))
        EXPECT_GE(column, static_cast<int>(right)) << "only b's tile is drawn";
    EXPECT_LT(second.size(), first.size() / 3) << "of b's picture only its warm half";

    fleet.TakeAvailability("a", std::string("offline"));
    const std::string third = Drawn(screen, start + 300ms);
    EXPECT_NE(third.find("a  max 30.0  offline"), std::string::npos);
    // Matches foreground colours only (38;2;r;g;b); a grey has three equal parts.
    const std::regex colour("\x1b\\[38;2;([0-9]+);([0-9]+);([0-9]+)");
    size_t colours = 0;
    for (auto at = std::sregex_iterator(third.begin(), third.end(), colour);
         at != std::sregex_iterator(); ++at, ++colours) {
        EXPECT_EQ((*at)[1], (*at)[2]) << "grey: " << (*at)[0];
        EXPECT_EQ((*at)[2], (*at)[3]) << "grey: " << (*at)[0];
    }
    // Without this, a draw with no colour matched would pass the grey checks by never running
    // them.
    EXPECT_GT(colours, 0u);
}

TEST_F(Tiles, APeersNameCannotDriveTheTerminalNorPushTheTitle) {
    fleet.TakeFrame("a", FramePayload(30), start, wall);
    // The literal is split before 2J because a \x escape takes every hex digit that follows, and 2
    // is one. The name holds an escape sequence, a bell, U+009B as valid UTF-8, the byte 9b alone
    // and a lead byte with nothing after it.
    fleet.TakeFrame(
        "k\u00fcche\x1b]0;owned\x07\xc2\x9b"
        "2J\x9b\xe6",
        FramePayload(30), start, wall);
    TileScreen screen(caps, CellLook{true, ColourDepth::TRUE_COLOUR}, FrameRange(Range{}, false),
                      slave);
    const std::string drawn = Drawn(screen, start);
    // Each control character and each invalid byte becomes one U+FFFD, the two bytes \xc2\x9b
    // together one; the printable rest, such as ]0;owned, stays as plain text.
    const std::string title = "k\u00fcche\uFFFD]0;owned\uFFFD\uFFFD2J\uFFFD\uFFFD  max 30.0";
    const size_t at = drawn.find(title);
    ASSERT_NE(at, std::string::npos) << drawn.substr(drawn.size() > 400 ? drawn.size() - 400 : 0);
    EXPECT_EQ(drawn.find("\x1b]"), std::string::npos);
    EXPECT_EQ(drawn.find("\xc2\x9b"), std::string::npos);
    // The title and its padding fill the tile's row but for one column, counted in characters.
    const std::string row = drawn.substr(at, drawn.find('\x1b', at) - at);
    size_t characters = 0;
    for (char byte : row)
        characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    EXPECT_EQ(characters, screen.layout().width - 1);
}
