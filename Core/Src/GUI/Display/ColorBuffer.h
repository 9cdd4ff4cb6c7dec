// Ready-made runs of one colour for DMA: solid fills and glyph cells are sent from them, so that
// no primitive builds a buffer of identical pixels itself.
#pragma once

#include "Lcd.h"

#include <cstdint>

struct ColorBufferEntry {
    uint16_t color;             // RGB565
    uint32_t lastUse;           // the count of uses of the cache then
    uint16_t pixels[kLcdWidth]; // the colour, byte-swapped (high byte first in memory)
};

constexpr int kColorBufferEntries = 3;
extern ColorBufferEntry ColorBufferCache[kColorBufferEntries];

// The entry holding color, refilling the one used longest ago (the lower index on a tie) when
// none does. The entry returned by the previous call is never refilled, so that a caller may hold
// one buffer while it fetches a second.
const ColorBufferEntry* getColorBuffer(uint16_t color);

// Red, green and blue each multiplied by factor and truncated toward zero, within their field.
uint16_t computeDimmedRgb565Color(uint16_t color, float factor);

// The colour in the controller's byte order, as pixel buffers hold it.
constexpr uint16_t swapRgb565(uint16_t color) {
    return static_cast<uint16_t>((color >> 8) | (color << 8));
}
