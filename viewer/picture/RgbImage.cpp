/*
 * Keeps the pixels in one block without gaps between rows, three bytes each, so that a row can be
 * handed out as a plain pointer. The constructor sizes the block and then paints it through Fill,
 * which uses Set.
 */
#include "viewer/picture/RgbImage.hpp"

#include <stdexcept>
#include <string>

namespace vz::heatmap {

RgbImage::RgbImage(size_t width, size_t height, Rgb background) : width_(width), height_(height) {
    if (width == 0 || height == 0) {
        throw std::invalid_argument("an image of " + std::to_string(width) + " x " +
                                    std::to_string(height) + " pixels has no pixels");
    }
    bytes_.resize(width * height * 3);
    Fill(0, 0, width, height, background);
}

Rgb RgbImage::At(size_t x, size_t y) const {
    const uint8_t* pixel = &bytes_.at((y * width_ + x) * 3);
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

void RgbImage::Set(size_t x, size_t y, Rgb colour) {
    // Does not check its position: x and y must lie inside the image. In an image 10 wide, pixel
    // (2, 1) starts at byte (10 + 2) * 3 = 36.
    uint8_t* pixel = &bytes_[(y * width_ + x) * 3];
    pixel[0] = colour.r;
    pixel[1] = colour.g;
    pixel[2] = colour.b;
}

void RgbImage::Fill(size_t x, size_t y, size_t width, size_t height, Rgb colour) {
    // Checked once for the whole rectangle, before any pixel changes.
    if (x + width > width_ || y + height > height_) {
        throw std::out_of_range("a rectangle beyond the image's " + std::to_string(width_) + " x " +
                                std::to_string(height_) + " pixels");
    }
    for (size_t row = y; row < y + height; ++row) {
        for (size_t column = x; column < x + width; ++column)
            Set(column, row, colour);
    }
}

}  // namespace vz::heatmap
