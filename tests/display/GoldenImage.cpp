/*
 * Compares a picture with the stored PNG of the same name and reports the outcome as a gtest
 * assertion. It checks that the golden can be read, then the size, then the pixels. A failure at
 * any of these steps saves the picture through writeActual() and names its path in the message,
 * while a match writes nothing.
 */
#include "GoldenImage.h"

#include "Board/Png.h"

#include <filesystem>
#include <sstream>

namespace {

std::string writeActual(const sim::Rgb565Image& image, const std::string& name) {
    std::filesystem::create_directories(KELVO_DISPLAY_ACTUAL_DIR);
    const std::string path = std::string(KELVO_DISPLAY_ACTUAL_DIR) + "/" + name + ".png";
    sim::writePng(path, image);
    return path;
}

} // namespace

::testing::AssertionResult matchesGolden(const sim::Rgb565Image& image, const std::string& name) {
    const std::string goldenPath = std::string(KELVO_DISPLAY_GOLDEN_DIR) + "/" + name + ".png";
    const std::optional<sim::Rgb565Image> golden = sim::readPng(goldenPath);
    if (!golden) {
        return ::testing::AssertionFailure()
               << "no golden " << goldenPath << "; the picture is in " << writeActual(image, name);
    }
    // The sizes must agree first, as the loop below uses the same coordinates in both pictures.
    if (golden->width != image.width || golden->height != image.height) {
        return ::testing::AssertionFailure()
               << name << " is " << image.width << " x " << image.height << ", the golden "
               << golden->width << " x " << golden->height << "; the picture is in "
               << writeActual(image, name);
    }
    size_t differing = 0;
    std::ostringstream first;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The increment runs just for pixels that differ, and its old value is 0 once, so the
            // text describes the first difference in row order while the count goes on.
            if (image.at(x, y) != golden->at(x, y) && differing++ == 0) {
                // The switch to hex comes after the coordinates and stays in this stream, so the
                // coordinates and the count in the final message are decimal.
                first << " first at (" << x << ", " << y << "): 0x" << std::hex << image.at(x, y)
                      << " instead of 0x" << golden->at(x, y);
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ," << first.str()
           << "; the picture is in " << writeActual(image, name);
}
