// Where what the detector found shows: the CSV's last columns, the served frame's fields and
// the live view's marks. Frames without it show exactly what they always did.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>

#include "tests/support/FrameOf.hpp"
#include "tests/support/Frames.hpp"
#include "viewer/keep/CsvOutput.hpp"
#include "viewer/keep/FrameJson.hpp"
#include "viewer/live/PersonMarks.hpp"
#include "viewer/reply/Reply.hpp"
#include "viewer/term/ColourRows.hpp"

using namespace vz::heatmap;
using namespace std::chrono_literals;

namespace {

// The same readings and time on each call, so two outputs differ only by the detection. An empty
// optional stands for a frame without a detector's result, Detection{} for a detector that found
// nobody; the tests expect different output for the two.
Frame KnownFrame(std::optional<Detection> detection) {
    Frame frame = testing_support::KnownFrame(0, 3);
    frame.time = testing_support::kTimeWithMilliseconds;
    frame.detection = std::move(detection);
    return frame;
}

// Fractions such as 3.5, 10.25 and 31.5 are exact in binary, so the expected text holds no
// rounding; the whole numbers show that 20.0f is written as 20.
const Detection kTwo{2, true, {{3.5f, 10.25f, 31.5f}, {20.0f, 4.0f, 30.0f}}};

bool EndsWith(const std::string& text, const std::string& end) {
    // The size check comes first: with a shorter text the unsigned subtraction would wrap and
    // compare would throw std::out_of_range.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST(DetectedFrames, CsvEndsWithPeopleAndOccupied) {
    std::ostringstream out;
    CsvOutput csv(out, "out");
    csv.Write(KnownFrame(kTwo));
    csv.Write(KnownFrame(Detection{0, true, {}}));  // held on after the last one left
    csv.Write(KnownFrame(Detection{}));
    std::istringstream lines(out.str());
    std::string header, first, second, third;
    // The comma runs the reads from left to right, so the header is taken before the rows, which
    // follow in the order of the writes.
    std::getline(lines, header), std::getline(lines, first), std::getline(lines, second);
    std::getline(lines, third);
    EXPECT_TRUE(EndsWith(header, ",r23c30,r23c31,people,occupied")) << header;
    EXPECT_TRUE(EndsWith(first, ",10,2,1")) << first;
    EXPECT_TRUE(EndsWith(second, ",10,0,1")) << second;
    EXPECT_TRUE(EndsWith(third, ",10,0,0")) << third;

    // With a door, its totals after occupied.
    std::ostringstream doors;
    CsvOutput atDoor(doors, "door");
    Detection door = kTwo;
    door.door = DoorCounts{5, 3};
    atDoor.Write(KnownFrame(door));
    std::istringstream doorLines(doors.str());
    std::getline(doorLines, header), std::getline(doorLines, first);
    EXPECT_TRUE(EndsWith(header, ",r23c31,people,occupied,entered,left")) << header;
    EXPECT_TRUE(EndsWith(first, ",10,2,1,5,3")) << first;

    std::ostringstream plain;
    CsvOutput without(plain, "plain");
    without.Write(KnownFrame(std::nullopt));
    // The argument {} makes an empty optional, not a Detection; only the frame's grid is used. The
    // first line must be the bare header for that grid, with no column added.
    EXPECT_EQ(plain.str().substr(0, plain.str().find('\n')), CsvHeader(KnownFrame({}).grid));
    EXPECT_EQ(plain.str().find("people"), std::string::npos);
}

TEST(DetectedFrames, JsonTellsPeopleOccupiedAndEachPerson) {
    const std::string json = FrameJson(KnownFrame(kTwo));
    EXPECT_TRUE(EndsWith(json,
                         "\"mean\":27.75,\"people\":2,\"occupied\":true,\"persons\":[{\"row\":3.5,"
                         "\"col\":10.25,\"peak\":31.5},{\"row\":20,\"col\":4,\"peak\":30}]}"))
        << json;
    // With a detection but nobody found, the keys stay and persons is an empty list.
    EXPECT_TRUE(EndsWith(FrameJson(KnownFrame(Detection{})),
                         "\"mean\":27.75,\"people\":0,\"occupied\":false,\"persons\":[]}"));
    Detection door = kTwo;
    door.door = DoorCounts{5, 3};
    EXPECT_NE(FrameJson(KnownFrame(door))
                  .find("\"people\":2,\"occupied\":true,\"entered\":5,\"left\":3,\"persons\":["),
              std::string::npos);
    EXPECT_EQ(FrameJson(KnownFrame(kTwo)).find("entered"), std::string::npos);
    const std::string plain = FrameJson(KnownFrame(std::nullopt));
    EXPECT_EQ(plain.find("people"), std::string::npos);
    EXPECT_EQ(plain.find("persons"), std::string::npos);
}

TEST(PersonMarks, EachCentreIsMarkedInItsNearestCell) {
    // By nearest cell, (3.4, 10.6) goes to row 3, column 11, and (3.49, -0.4) to row 3, column 0.
    // The third, (30, 40), lies outside the 24 x 32 grid and is held to row 23, column 31.
    const Frame frame =
        KnownFrame(Detection{3, true, {{3.4f, 10.6f, 31}, {3.49f, -0.4f, 31}, {30.0f, 40.0f, 31}}});
    const Grid& grid = frame.grid;
    // The columns come in ascending order, though the person at column 11 is first in the list.
    EXPECT_EQ(MarkedColumns(frame.detection, grid, 3), (std::vector<size_t>{0, 11}));
    EXPECT_EQ(MarkedColumns(frame.detection, grid, 23), (std::vector<size_t>{31}))
        << "a centre beyond the grid is marked at its edge";
    EXPECT_TRUE(MarkedColumns(frame.detection, grid, 4).empty());
    EXPECT_TRUE(MarkedColumns(std::nullopt, grid, 3).empty());

    // Glyphs: the mark takes the cell's place.
    static const char* const kGlyphs[] = {" ", "\u2591", "\u2592", "\u2593", "\u2588", " "};
    std::string glyphs, expected;
    AppendMarkedRow(glyphs, grid, 3, CellLook{}, Range{}, {0, 11});
    for (size_t col = 0; col < 32; ++col)
        expected += col == 0 || col == 11 ? kGlyphPersonMark : kGlyphs[(3 + col) % 6];
    EXPECT_EQ(glyphs, expected);

    // Colour: the mark on its cell's colour, the other cells as before.
    const CellLook colour{true, ColourDepth::TRUE_COLOUR};
    std::string coloured, plain;
    AppendMarkedRow(coloured, grid, 3, colour, Range{}, {5});
    AppendGridRow(plain, grid, 3, colour, Range{});
    const std::regex sequence("\x1b\\[[0-9;]*m");
    // In colour a cell is two characters wide: column 5 starts after 10 spaces and the 26 cells
    // after it take 52, which leaves two for the mark in a row of 64.
    EXPECT_EQ(std::regex_replace(coloured, sequence, ""),
              std::string(10, ' ') + kColourPersonMark + std::string(52, ' '));
    EXPECT_EQ(std::regex_replace(plain, sequence, ""), std::string(64, ' '));
    std::string cellColour;
    AppendBackground(cellColour, *CellColour(grid.at(3, 5), Range{}), colour.depth);
    // The mark must follow its cell's background sequence directly, so it keeps the colour that
    // the reading gives.
    EXPECT_NE(coloured.find(cellColour + kColourPersonMark), std::string::npos) << coloured;
    EXPECT_EQ(PeopleNote(Detection{2, true, {}}), "  people 2");
    EXPECT_EQ(PeopleNote(Detection{2, true, {}, DoorCounts{5, 3}}), "  people 2  in 5 out 3");
    EXPECT_EQ(PeopleNote(std::nullopt), "");
}
