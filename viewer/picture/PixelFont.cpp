/*
 * Draws short numbers from a built-in table of glyphs, each set dot painted as a filled square;
 * TextWidth lets a caller reserve the room that DrawText will take.
 */
#include "viewer/picture/PixelFont.hpp"

#include <cstdint>

namespace vz::heatmap {

namespace {

// Five rows of three dots each, the leftmost dot in the highest of the three bits.
using Glyph = uint8_t[kGlyphRows];

// The 1 is {2, 6, 2, 2, 7}: in bits 010, 110, 010, 010, 111 from top to bottom.
constexpr Glyph kDigits[10] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr Glyph kPoint = {0, 0, 0, 0, 2};
constexpr Glyph kMinus = {0, 0, 7, 0, 0};
constexpr Glyph kBlank = {0, 0, 0, 0, 0};

const Glyph& GlyphOf(char character) {
    if (character >= '0' && character <= '9') return kDigits[character - '0'];
    if (character == '.') return kPoint;
    if (character == '-') return kMinus;
    return kBlank;
}

}  // namespace

size_t TextWidth(const std::string& text, size_t dot) {
    // Four characters take 4 * 4 - 1 = 15 dots, as no gap follows the last. Empty text is set
    // apart because the subtraction would wrap below zero.
    return text.empty() ? 0 : (text.size() * (kGlyphDots + 1) - 1) * dot;
}

void DrawText(RgbImage& image, size_t x, size_t y, const std::string& text, size_t dot, Rgb ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph& glyph = GlyphOf(text[i]);
        const size_t left = x + i * (kGlyphDots + 1) * dot;
        for (size_t row = 0; row < kGlyphRows; ++row) {
            for (size_t column = 0; column < kGlyphDots; ++column) {
                // Column 0 tests the bit worth 4, column 2 the bit worth 1.
                if (glyph[row] & (1u << (kGlyphDots - 1 - column))) {
                    image.Fill(left + column * dot, y + row * dot, dot, dot, ink);
                }
            }
        }
    }
}

}  // namespace vz::heatmap
