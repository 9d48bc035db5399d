/*
 * Encodes an image by letting libpng push its output through Append into a string held in Output.
 * EncodePng owns the libpng structures and the Output, while WriteImage does the steps that may
 * fail and reports a jump as false. That split lets cleanup run in one place, after which a
 * failure becomes a C++ exception.
 */
#include "viewer/picture/Png.hpp"

#include <png.h>

#include <cstring>
#include <stdexcept>

namespace vz::heatmap {

namespace {

struct Output {
    std::string bytes;
    char error[200] = "";  // libpng's last complaint
};

// libpng ends a failed step with a jump back to WriteImage's setjmp; nothing between the two
// has a destructor, and no C++ exception ever crosses libpng's C frames.
void OnError(png_structp png, png_const_charp message) {
    auto* output = static_cast<Output*>(png_get_error_ptr(png));
    // The text starts empty, so at most 199 characters are copied and the closing zero still fits.
    std::strncat(output->error, message, sizeof output->error - 1);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* output = static_cast<Output*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        output->bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    // Called only after the handler has ended, since png_error jumps away and would otherwise
    // leave the caught exception unfinished.
    if (!stored) png_error(png, "out of memory for the PNG's bytes");
}

void FlushNothing(png_structp) {}

void WriteRows(png_structp png, const RgbImage& image) {
    for (size_t y = 0; y < image.height(); ++y)
        png_write_row(png, image.Row(y));
}

bool WriteImage(png_structp png, png_infop info, const RgbImage& image, PngEffort effort,
                Output& output) {
    // Returns 0 when first passed and non-zero after a jump from OnError. It must stand in this
    // function, whose frame is still active during every step below.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &output, Append, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                 static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (effort == PngEffort::QUICK) {
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_write_info(png, info);
    WriteRows(png, image);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string EncodePng(const RgbImage& image, PngEffort effort) {
    Output output;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, OnError, OnWarning);
    if (png == nullptr) throw std::runtime_error("making a PNG failed: libpng could not start");
    png_infop info = png_create_info_struct(png);
    const bool written = info != nullptr && WriteImage(png, info, image, effort, output);
    // Runs after success and failure alike, before anything is thrown, so the structures are not
    // leaked; info may be null here.
    png_destroy_write_struct(&png, &info);
    if (!written) {
        // An empty message means that info could not be made, which happens without a call to
        // OnError.
        throw std::runtime_error(std::string("making a PNG failed: ") +
                                 (output.error[0] != '\0' ? output.error : "libpng has no memory"));
    }
    // A member of a local is not moved on return by itself; the explicit move spares a copy of the
    // whole file.
    return std::move(output.bytes);
}

}  // namespace vz::heatmap
