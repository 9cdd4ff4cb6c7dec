// Bitmap fonts of the display. A font holds glyphCount glyphs for the character codes from 32
// (space) on, height rows each. A row takes 1 byte (width up to 8), 2 (up to 16) or 3 bytes (up
// to 24): with wordRows set, one native 16-bit word with bit 15 leftmost; otherwise the bytes in
// order, each with its bit 7 leftmost. A set bit is drawn in the foreground colour.
#pragma once

#include <cstdint>

struct FontDef {
    int8_t width;
    int8_t height;
    uint8_t wordRows;
    uint8_t glyphCount;
    const uint8_t* glyphs;
};

// Text: codes 32 to 126.
extern const FontDef Font_NotoMono16x25;
extern const FontDef Font_11x18;
// Icons: codes 32 to 46, " " home, "!" close, '"' unchecked, "#" checked, "$" back, "%"
// forward, "&" delete, "'" up, "(" menu, ")" help, "*" edit, "+" cross in a circle, ","
// warning, "-" busy, "." down.
extern const FontDef Symbols_24x24;
