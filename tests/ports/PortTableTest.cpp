// The table of tavrel-ports, and the program around it, on fake trees only.
#include "ports/PortTable.hpp"
#include "ports/SerialNumberOf.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>

#include "tests/support/ChildProcess.hpp"
#include "tests/support/Printed.hpp"
#include "tests/support/TempDir.hpp"
#include "tests/support/serial/FakeSysfs.hpp"

using namespace vz::heatmap;

using testing_support::ChildProcess;
using testing_support::FakeSysfs;
using testing_support::LastLines;
using testing_support::PrintedExactly;
using vz::Tavrel::ListPorts;
using vz::Tavrel::PortInfo;

namespace {

// Checks the port table at two levels: FormatPortTable and SerialNumberOf are called directly, on
// ports written out here or listed from a FakeSysfs tree, and the tavrel-ports program is run as a
// child process. The direct calls pin the exact text, so the program's output can then be compared
// with what FormatPortTable(ListPorts(...)) gives for the same tree. A program test takes the exit
// code first, waiting at most kLimit, and reads the collected output after that.
constexpr std::chrono::seconds kLimit{20};

}  // namespace

TEST(PortTable, ColumnsAreAlignedAndAbsentFieldsShowAsADash) {
    // The fields are positional: path, driver, vendor ID, product ID, manufacturer, product,
    // serial, and a last one left empty here. The driver is filled in yet has no column in the
    // expected table. The rows cover a port lacking just its serial, one with nothing but a path
    // to show, and one with text outside ASCII.
    const std::vector<PortInfo> ports = {
        {"/dev/ttyACM0", "cdc_acm", "2341", "0043", "Arduino (www.arduino.cc)", "Uno", "", ""},
        {"/dev/ttyS0", "serial8250", "", "", "", "", "", ""},
        {"/dev/ttyUSB0", "ftdi_sio", "0403", "6001", "Müller GmbH", "Wandler", "A50285BI", ""},
    };
    // A column is as wide as its longest cell plus two spaces, and the last one is not padded.
    // /dev/ttyACM0 has 12 characters, so PATH is followed by 10 spaces. Padding counts characters,
    // not bytes: "Müller GmbH" is 11 characters in 12 bytes and gets 15 spaces to reach the 26 of
    // the Arduino name plus the gap.
    EXPECT_EQ(FormatPortTable(ports),
              "PATH          VID:PID    MANUFACTURER              PRODUCT  SERIAL\n"
              "/dev/ttyACM0  2341:0043  Arduino (www.arduino.cc)  Uno      -\n"
              "/dev/ttyS0    -          -                         -        -\n"
              "/dev/ttyUSB0  0403:6001  Müller GmbH               Wandler  A50285BI\n");
    // With no ports the header still comes out, as wide as its own titles.
    EXPECT_EQ(FormatPortTable({}), "PATH  VID:PID  MANUFACTURER  PRODUCT  SERIAL\n");
}

// What a device names itself is its own choice, and the kernel passes it on as it is: every
// control, bidirectional override and byte outside valid UTF-8 shows escaped, in every column,
// and the columns stay aligned (the table of the escaped text as it is).
TEST(PortTable, ADeviceCannotDriveTheTerminal) {
    // Holds the raw bytes a device might report in text, and in shown the printable form the table
    // must give them.
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"title and clear", "Evil\x1b]0;owned\x07\x1b[2J", "Evil\\x1b]0;owned\\x07\\x1b[2J"},
        {"C1 CSI and DEL",
         "a\xc2\x9b"
         "31mb\x7f",
         "a\\u009b31mb\\x7f"},
        {"bidirectional override", "gnp\xe2\x80\xae.exe\xe2\x81\xa6", "gnp\\u202e.exe\\u2066"},
        {"stray, cut and overlong bytes", "x\x9b\xff\xe2\x80 \xc0\xaf",
         "x\\x9b\\xff\\xe2\\x80 \\xc0\\xaf"},
        {"tab", "a\tb", "a\\tb"},
        {"text that is fine", "Müller 東京 \\x41", "Müller 東京 \\x41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same text goes into the path, manufacturer, product and serial, so one table tests
        // those columns together.
        const auto port = [](const std::string& text) {
            return PortInfo{"/dev/ttyUSB" + text, "ftdi_sio", "0403", "6001", text, text, text, ""};
        };
        const std::string table = FormatPortTable({port(c.text)});
        // Feeding the escaped form back through the formatter gives the expected table without
        // writing out the padding. It relies on backslashes being left alone, and it holds only if
        // widths are measured after escaping.
        EXPECT_EQ(table, FormatPortTable({port(c.shown)}));
        // The test for byte >= 0 matters where char is signed: the first byte of "ü", 0xC3, is
        // then -61 and would count as below 0x20. Newlines are left out because they end the rows.
        EXPECT_EQ(std::count_if(table.begin(), table.end(),
                                [](char byte) { return byte != '\n' && byte >= 0 && byte < 0x20; }),
                  0);
    }
}

TEST(PortTable, TheFakeTreeAsATable) {
    FakeSysfs tree;
    const std::string dev = tree.devRoot();
    // "/ttyACM0" is 8 characters, the same as "PATH" and its four spaces below, so adding
    // dev.size() spaces to the header makes it line up wherever the temporary tree lies.
    const std::string wider(dev.size(), ' ');  // the path column grows with the dev root
    const std::string lines[] = {
        "PATH    " + wider + "  VID:PID    MANUFACTURER              PRODUCT          SERIAL",
        dev + "/ttyACM0  2341:0043  Arduino (www.arduino.cc)  Uno              -",
        dev + "/ttyS0    -          -                         -                -",
        dev + "/ttyS2    -          -                         -                -",
        dev + "/ttyUSB0  0403:6001  FTDI                      FT232R USB UART  A50285BI",
    };
    std::string table;
    for (const std::string& line : lines)
        table += line + "\n";
    EXPECT_EQ(FormatPortTable(ListPorts(tree.sysfsRoot(), dev)), table);
}

// What a default topic is made of: a port's USB serial number, by its path or a link to it.
TEST(SerialNumberOf, ThePortsOwnByItsPathOrALinkToIt) {
    FakeSysfs tree;
    const std::string dev = tree.devRoot();
    const auto ports = ListPorts(tree.sysfsRoot(), dev);
    EXPECT_EQ(SerialNumberOf(dev + "/ttyUSB0", ports), "A50285BI");
    EXPECT_EQ(
        SerialNumberOf(dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", ports),
        "A50285BI");
    EXPECT_EQ(SerialNumberOf(dev + "/ttyACM0", ports), "") << "a board without one";
    EXPECT_EQ(SerialNumberOf(dev + "/ttyS0", ports), "");
    // A path that is not in the list gives the same empty string as a listed port without a
    // serial, so the result alone does not tell the two apart.
    EXPECT_EQ(SerialNumberOf("/dev/pts/3", ports), "") << "none of them";
}

TEST(PortTable, TheProgramPrintsTheTableOfTheTreeItIsGiven) {
    FakeSysfs tree;
    ChildProcess program({TAVREL_PORTS_PATH, "--sysfs", tree.sysfsRoot(), "--dev", tree.devRoot()});
    ASSERT_EQ(program.ExitCode(kLimit), 0) << LastLines(program.Err());
    // The expected text comes from the same two functions, so this checks that the program passes
    // its roots on and prints the result unchanged; the layout itself is pinned by the tests
    // above.
    EXPECT_TRUE(PrintedExactly(program.Out(),
                               FormatPortTable(ListPorts(tree.sysfsRoot(), tree.devRoot()))));
    EXPECT_TRUE(PrintedExactly(program.Err(), ""));
}

TEST(PortTable, OnlyTheFirstPageOfAPlainFileIsRead) {
    // In each case make puts something else where the manufacturer file was, and shown is the cell
    // that must result. Opening a FIFO without a writer blocks an ordinary read-only open, so a
    // program that tried it would run into kLimit. Of the 1,048,576 bytes in the plain file, the
    // first 4096 are shown.
    const struct {
        const char* what;
        std::function<bool(const std::string& file)> make;  // false: cannot be made here
        std::string shown;
    } cases[] = {
        {"a FIFO nobody writes",
         [](const std::string& file) { return mkfifo(file.c_str(), 0644) == 0; }, "-"},
        // The node of /dev/zero's driver, made in the tree (as root only).
        {"a device without end",
         [](const std::string& file) {
             return mknod(file.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0;
         },
         "-"},
        {"a file of 1 MiB on one line",
         [](const std::string& file) {
             FakeSysfs::Write(file, std::string(1 << 20, 'x'));
             return true;
         },
         std::string(4096, 'x')},
    };
    for (const auto& c : cases) {
        FakeSysfs tree;
        std::string file;  // the FTDI adapter's manufacturer
        // The Arduino has a manufacturer file too, so the content decides as well as the name. The
        // iterator does not follow directory links by default, so the path found is the one under
        // the real directory.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.sysfsRoot())) {
            if (entry.path().filename() == "manufacturer" &&
                testing_support::ReadFile(entry.path()) == "FTDI\n")
                file = entry.path();
        }
        ASSERT_FALSE(file.empty());
        // mkfifo and mknod fail if the name exists, so the old file has to go first.
        std::filesystem::remove(file);
        if (!c.make(file)) {
            std::cout << "no " << c.what << " made here (" << std::strerror(errno) << ")\n";
            // Moves on to the next case instead of skipping the test, so a run without root still
            // checks the others.
            continue;
        }
        ChildProcess program(
            {TAVREL_PORTS_PATH, "--sysfs", tree.sysfsRoot(), "--dev", tree.devRoot()});
        ASSERT_EQ(program.ExitCode(kLimit), 0) << c.what << ": " << LastLines(program.Err());
        const std::string out = program.Out();
        // The ID pair identifies the FTDI row. It fills its column, so the manufacturer begins
        // right after the two-space gap.
        const size_t row = out.find("0403:6001  ");
        ASSERT_NE(row, std::string::npos) << c.what << ": " << out.substr(0, 400);
        const size_t start = row + std::string("0403:6001  ").size();
        // The cell is cut at the next space, which works because none of the shown values contains
        // one.
        EXPECT_EQ(out.substr(start, out.find(' ', start) - start), c.shown) << c.what;
    }
}

TEST(PortTable, TheProgramRefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--sysfs"}, "tavrel-ports: --sysfs: 1 required DIR missing (try --help)\n"},
        {{"/sys"}, "tavrel-ports: The following argument was not expected: /sys (try --help)\n"},
        {{"--bogus"},
         "tavrel-ports: The following argument was not expected: --bogus (try --help)\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{TAVREL_PORTS_PATH};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ChildProcess program(argv);
        EXPECT_EQ(program.ExitCode(kLimit), 2) << c.args[0];
        EXPECT_TRUE(PrintedExactly(program.Err(), c.error));
        EXPECT_TRUE(PrintedExactly(program.Out(), ""));
    }
    // Asking for help is not an error: status 0, and the text goes to standard output, with the
    // default directory after the equals sign.
    ChildProcess help({TAVREL_PORTS_PATH, "--help"});
    EXPECT_EQ(help.ExitCode(kLimit), 0);
    EXPECT_NE(help.Out().find("--sysfs DIR=/sys"), std::string::npos) << LastLines(help.Out());
}
