// The turn of the picture: every flip and rotation moves each reading to the one cell expected,
// worked out here step by step on a plain matrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "viewer/frame/Grid.hpp"

using namespace vz::heatmap;

namespace {

using Matrix = std::vector<std::vector<float>>;

// Reading i is i + 1 (all distinct); past count, NaN.
Matrix SensorMatrix(size_t count) {
    // Filled in the sensor's own order, row by row: with count 700, the blanks begin at index 700,
    // which is row 21, column 28 (21 * 32 + 28).
    Matrix matrix(kSensor.grid.rows, std::vector<float>(kSensor.grid.columns));
    for (size_t r = 0; r < kSensor.grid.rows; ++r) {
        for (size_t c = 0; c < kSensor.grid.columns; ++c) {
            const size_t i = r * kSensor.grid.columns + c;
            matrix[r][c] = i < count ? static_cast<float>(i + 1) : NAN;
        }
    }
    return matrix;
}

// Numbered from 1 like SensorMatrix, so a cell wrongly left at 0 cannot pass for a reading.
std::vector<float> Readings(size_t count) {
    std::vector<float> readings;
    for (size_t i = 0; i < count; ++i)
        readings.push_back(static_cast<float>(i + 1));
    return readings;
}

// Column c moves to columns - 1 - c: reading 1 goes from column 0 to column 31.
Matrix MirrorRows(Matrix m) {
    for (auto& row : m)
        std::reverse(row.begin(), row.end());
    return m;
}

Matrix UpsideDown(const Matrix& m) {
    return Matrix(m.rbegin(), m.rend());
}

// A quarter turn clockwise: the first column, read from the bottom up, becomes the first row.
Matrix QuarterTurn(const Matrix& m) {
    // The sizes change places: 24 x 32 becomes 32 x 24, and the cell at (0, 0) lands at (0, 23).
    Matrix turned(m[0].size(), std::vector<float>(m.size()));
    for (size_t r = 0; r < m.size(); ++r) {
        for (size_t c = 0; c < m[0].size(); ++c)
            turned[c][m.size() - 1 - r] = m[r][c];
    }
    return turned;
}

// The flip comes before the turn, and the order matters. With H and R90, reading 1 goes from (0,
// 0) to (0, 31) and then to (31, 23); turned first and mirrored after, it would end at (0, 0).
Matrix Expected(size_t count, Flip flip, Rotation rotation) {
    Matrix m = SensorMatrix(count);
    if (flip == Flip::H || flip == Flip::HV) m = MirrorRows(m);
    if (flip == Flip::V || flip == Flip::HV) m = UpsideDown(m);
    // Relies on the enumerators having their degrees as values: R270 makes 270 / 90 = 3 quarter
    // turns.
    for (int turn = 0; turn < static_cast<int>(rotation) / 90; ++turn)
        m = QuarterTurn(m);
    return m;
}

// NaN is unequal even to itself, so two blanks need a test of their own.
bool Same(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

::testing::AssertionResult GridIs(const Grid& grid, const Matrix& expected) {
    // The sizes must agree before the loops run, since they index expected by the grid's rows and
    // columns.
    if (grid.rows != expected.size() || grid.columns != expected[0].size() ||
        grid.cells.size() != grid.rows * grid.columns) {
        return ::testing::AssertionFailure()
               << "grid is " << grid.rows << " x " << grid.columns << " with " << grid.cells.size()
               << " cells, expected " << expected.size() << " x " << expected[0].size();
    }
    for (size_t r = 0; r < grid.rows; ++r) {
        for (size_t c = 0; c < grid.columns; ++c) {
            if (!Same(grid.at(r, c), expected[r][c])) {
                return ::testing::AssertionFailure()
                       << "cell (" << r << ", " << c << ") is " << grid.at(r, c) << ", expected "
                       << expected[r][c];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

const Flip kFlips[] = {Flip::NONE, Flip::H, Flip::V, Flip::HV};
const Rotation kRotations[] = {Rotation::R0, Rotation::R90, Rotation::R180, Rotation::R270};

}  // namespace

// All 16 pairs of flip and rotation are tried. As the 768 readings are distinct, two swapped cells
// cannot go unnoticed.
TEST(Grid, EveryFlipAndRotationIsTheExpectedPermutation) {
    for (Flip flip : kFlips) {
        for (Rotation rotation : kRotations) {
            EXPECT_TRUE(
                GridIs(Arrange(Readings(768), flip, rotation), Expected(768, flip, rotation)))
                << "flip " << static_cast<int>(flip) << ", rotation " << static_cast<int>(rotation);
        }
    }
}

TEST(Grid, SomeCornersByHand) {
    // The sensor's first reading (top left) seen after each turn, as a person would check it.
    struct Case {
        Flip flip;
        Rotation rotation;
        size_t row, column;
    };
    // Written out without the matrix helpers, so a mistake in those would show here. For R270,
    // three clockwise turns take (0, 0) to (0, 23), then (23, 31), then (31, 0).
    const Case cases[] = {
        {Flip::NONE, Rotation::R0, 0, 0},    {Flip::H, Rotation::R0, 0, 31},
        {Flip::V, Rotation::R0, 23, 0},      {Flip::HV, Rotation::R0, 23, 31},
        {Flip::NONE, Rotation::R90, 0, 23},  {Flip::NONE, Rotation::R180, 23, 31},
        {Flip::NONE, Rotation::R270, 31, 0}, {Flip::H, Rotation::R90, 31, 23},
    };
    for (const Case& c : cases) {
        const Grid grid = Arrange(Readings(768), c.flip, c.rotation);
        EXPECT_EQ(grid.at(c.row, c.column), 1.0f)
            << "flip " << static_cast<int>(c.flip) << ", rotation " << static_cast<int>(c.rotation);
    }
}

TEST(Grid, MissingReadingsAreBlankInTheirPlaceBeforeTheTurn) {
    // No readings at all, only the first, a row broken off in the middle, and only the last one
    // missing.
    for (size_t count : {size_t{0}, size_t{1}, size_t{700}, size_t{767}}) {
        for (Flip flip : kFlips) {
            for (Rotation rotation : kRotations) {
                EXPECT_TRUE(GridIs(Arrange(Readings(count), flip, rotation),
                                   Expected(count, flip, rotation)))
                    << count << " readings, flip " << static_cast<int>(flip) << ", rotation "
                    << static_cast<int>(rotation);
            }
        }
    }
    // Readings past the 768th are not part of the grid.
    EXPECT_TRUE(GridIs(Arrange(Readings(800), Flip::HV, Rotation::R90),
                       Expected(768, Flip::HV, Rotation::R90)));
}

// Both cycles come back to their start, so repeated steps reach each of the four values.
TEST(Grid, KeysCycleTheTurns) {
    EXPECT_EQ(NextFlip(Flip::NONE), Flip::H);
    EXPECT_EQ(NextFlip(Flip::H), Flip::V);
    EXPECT_EQ(NextFlip(Flip::V), Flip::HV);
    EXPECT_EQ(NextFlip(Flip::HV), Flip::NONE);
    EXPECT_EQ(NextRotation(Rotation::R0), Rotation::R90);
    EXPECT_EQ(NextRotation(Rotation::R90), Rotation::R180);
    EXPECT_EQ(NextRotation(Rotation::R180), Rotation::R270);
    EXPECT_EQ(NextRotation(Rotation::R270), Rotation::R0);
}
