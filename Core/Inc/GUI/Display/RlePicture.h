// Full-screen pictures in run-length form: (run length, palette index) byte pairs, row after
// row from the top; the runs of a row add up to its width and no run crosses into the next row.
#pragma once

#include <cstdint>

constexpr int kRlePaletteSize = 32;

struct RleImage {
    uint16_t height;
    uint16_t width;
    const uint16_t* palette; // kRlePaletteSize colours, byte-swapped (the controller's order)
    const uint8_t* RLEdata;
    uint32_t RLEsize; // bytes of RLEdata
};

// The boot splash, 480 x 320.
extern const RleImage RlePicture;
