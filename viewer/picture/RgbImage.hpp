#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewer/frame/Palette.hpp"

namespace vz::heatmap {

// A picture in memory: 8-bit red, green and blue per pixel, row after row from the top.
class RgbImage {
public:
    RgbImage(size_t width, size_t height, Rgb background);

    size_t width() const { return width_; }
    size_t height() const { return height_; }
    Rgb At(size_t x, size_t y) const;
    const uint8_t* Row(size_t y) const { return &bytes_[y * width_ * 3]; }

    void Set(size_t x, size_t y, Rgb colour);
    // Paints the rectangle of width x height pixels whose top left is (x, y).
    void Fill(size_t x, size_t y, size_t width, size_t height, Rgb colour);

private:
    size_t width_, height_;
    std::vector<uint8_t> bytes_;
};

}  // namespace vz::heatmap
