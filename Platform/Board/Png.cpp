/*
 * Converts pictures between RGB565 and packed 8-bit RGB and leaves the PNG work to libpng's
 * simplified API. Both writers widen the pixels, describe the picture in a png_image and pass the
 * two on together; the reader goes the other way and narrows what libpng decodes. Failures come
 * back as an empty vector, false or no value.
 */
#include "Png.h"

#include "Heap.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace sim {

namespace {

std::vector<uint8_t> toRgb888(const Rgb565Image& image) {
    std::vector<uint8_t> rgb;
    rgb.reserve(image.pixels.size() * 3);
    for (uint16_t pixel : image.pixels) {
        const unsigned red = pixel >> 11;
        const unsigned green = (pixel >> 5) & 0x3F;
        const unsigned blue = pixel & 0x1F;
        // Repeating the top bits maps full scale to full scale: red 31 gives 248 | 7 = 255, and
        // red 16 gives 128 | 4 = 132, which narrows back to 132 >> 3 = 16.
        rgb.push_back(static_cast<uint8_t>(red << 3 | red >> 2));
        rgb.push_back(static_cast<uint8_t>(green << 2 | green >> 4));
        rgb.push_back(static_cast<uint8_t>(blue << 3 | blue >> 2));
    }
    return rgb;
}

png_image describe(const Rgb565Image& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    png.flags = PNG_IMAGE_FLAG_FAST;
    return png;
}

} // namespace

std::vector<uint8_t> encodePng(const Rgb565Image& image) {
    BoardScope board; // pictures for the host side
    const std::vector<uint8_t> rgb = toRgb888(image);
    png_image png = describe(image);
    png_alloc_size_t size = 0;
    // With no buffer, libpng only works out the size it needs; the second call then fills a buffer
    // of that size. Row stride 0 means tightly packed rows, so the picture must hold width *
    // height pixels.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, rgb.data(), 0, nullptr)) {
        return {};
    }
    std::vector<uint8_t> encoded(size);
    if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, rgb.data(), 0, nullptr)) {
        return {};
    }
    encoded.resize(size);
    return encoded;
}

bool writePng(const std::string& path, const Rgb565Image& image) {
    BoardScope board; // pictures for the host side
    const std::vector<uint8_t> rgb = toRgb888(image);
    png_image png = describe(image);
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr);
    if (!written) {
        std::fprintf(stderr, "kelvo-sim: cannot write %s\n", path.c_str());
    }
    return written;
}

std::optional<Rgb565Image> readPng(const std::string& path) {
    BoardScope board; // pictures for the host side
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which derives the buffer size from the format as well as
    // the dimensions read from the header.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // With no background colour given, libpng blends transparent pixels onto what the buffer
    // holds, here zeros, so they darken towards black.
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    Rgb565Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
    image.pixels.reserve(rgb.size() / 3);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // The low bits are cut off, not rounded: (255, 128, 7) becomes 31, 32 and 0, packed as
        // 0xFC00.
        image.pixels.push_back(
            static_cast<uint16_t>((rgb[i] >> 3) << 11 | (rgb[i + 1] >> 2) << 5 | rgb[i + 2] >> 3));
    }
    return image;
}

} // namespace sim
