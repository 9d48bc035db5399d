#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/frame/Palette.hpp"

namespace testing_support {

using namespace vz::heatmap;

// A PNG file read back with libpng's own reader, as 8-bit RGB.
struct DecodedPng {
    bool ok = false;
    std::string error;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;

    Rgb At(uint32_t x, uint32_t y) const {
        const uint8_t* pixel = &rgb.at((static_cast<size_t>(y) * width + x) * 3);
        return Rgb{pixel[0], pixel[1], pixel[2]};
    }
    // The colour of cell (r, c) of a picture at the default scale, 20 pixels a cell.
    Rgb CellAt(size_t r, size_t c) const {
        return At(static_cast<uint32_t>(c * 20 + 10), static_cast<uint32_t>(r * 20 + 10));
    }
};

inline DecodedPng DecodePng(const std::string& bytes) {
    DecodedPng decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
        decoded.error = image.message;
        return decoded;
    }
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE depends on the format, which therefore has to be set first.
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr) == 0) {
        decoded.error = image.message;
        png_image_free(&image);
        return decoded;
    }
    decoded.ok = true;
    decoded.width = image.width;
    decoded.height = image.height;
    return decoded;
}

}  // namespace testing_support
