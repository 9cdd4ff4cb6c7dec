#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// A picture in the display's own pixel format: RGB565, rows top to bottom.
struct Rgb565Image {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels; // width * height

    uint16_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace sim
