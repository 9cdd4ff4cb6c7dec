#include "ColorBuffer.h"

#include <algorithm>
#include <iterator>

ColorBufferEntry ColorBufferCache[kColorBufferEntries] = {};

namespace {

ColorBufferEntry* find(uint16_t color) {
    for (ColorBufferEntry& entry : ColorBufferCache) {
        if (entry.color == color) {
            return &entry;
        }
    }
    return nullptr;
}

// The entry used longest ago, by unsigned age so that a wrap of the use count is harmless; spared
// is never chosen.
ColorBufferEntry* victim(uint32_t now, const ColorBufferEntry* spared) {
    ColorBufferEntry* oldest = nullptr;
    uint32_t oldestAge = 0;
    for (ColorBufferEntry& entry : ColorBufferCache) {
        const uint32_t age = now - entry.lastUse;
        if (&entry != spared && (oldest == nullptr || age > oldestAge)) {
            oldest = &entry;
            oldestAge = age;
        }
    }
    return oldest;
}

uint16_t scaleField(uint16_t color, int shift, int max, float factor) {
    const float scaled = static_cast<float>((color >> shift) & max) * factor;
    const int field =
        scaled > 0.0f ? static_cast<int>(std::min(scaled, static_cast<float>(max))) : 0;
    return static_cast<uint16_t>(field << shift);
}

} // namespace

const ColorBufferEntry* getColorBuffer(uint16_t color) {
    static ColorBufferEntry* lastUsed = nullptr;
    // Counted in uses, not in time: a draw asks for buffers far more often than the tick moves.
    static uint32_t uses = 0;
    const uint32_t now = ++uses;
    if (lastUsed == nullptr || lastUsed->color != color) {
        ColorBufferEntry* entry = find(color);
        if (entry == nullptr) {
            entry = victim(now, lastUsed);
            std::fill(std::begin(entry->pixels), std::end(entry->pixels), swapRgb565(color));
            entry->color = color;
        }
        lastUsed = entry;
    }
    lastUsed->lastUse = now;
    return lastUsed;
}

uint16_t computeDimmedRgb565Color(uint16_t color, float factor) {
    return static_cast<uint16_t>(scaleField(color, 11, 0x1F, factor) |
                                 scaleField(color, 5, 0x3F, factor) |
                                 scaleField(color, 0, 0x1F, factor));
}
