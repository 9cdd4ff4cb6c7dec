// Bitmap-font text: glyph cells built in a small local pixel buffer and sent by DMA.
#include "ColorBuffer.h"
#include "Fonts.h"
#include "Lcd.h"
#include "LcdSpi.h"

#include <algorithm>
#include <cstring>

namespace {

// A burst holds part of a glyph cell: the buffer lives on the main stack, which a whole cell at
// scale 1 (up to 576 pixels) would cost three times as much. Two bursts take a cell of the main
// font, one a cell of the small font.
constexpr size_t kGlyphBufferPixels = 256;
constexpr int kWidestGlyph = 24; // three bytes per row

// Collects the pixels of a glyph cell and sends them by DMA when told to, or when full. The
// DMA has stopped reading the buffer when send returns, so refilling it is safe.
class GlyphBurst {
public:
    void put(uint16_t pixel) {
        if (m_count == kGlyphBufferPixels) {
            send();
        }
        m_pixels[m_count++] = pixel;
    }
    void send() {
        Spi_transmitDma(reinterpret_cast<const uint8_t*>(m_pixels),
                        static_cast<uint16_t>(2 * m_count));
        m_count = 0;
    }

private:
    uint16_t m_pixels[kGlyphBufferPixels];
    size_t m_count = 0;
};

int bytesPerRow(const FontDef& font) { return (font.width + 7) / 8; }

// The glyph of ch, or null when the font has none.
const uint8_t* glyphOf(const FontDef& font, char ch) {
    const int index = static_cast<unsigned char>(ch) - 32;
    if (index < 0 || index >= font.glyphCount || font.width <= 0 || font.width > kWidestGlyph ||
        font.height <= 0) {
        return nullptr;
    }
    return font.glyphs + index * font.height * bytesPerRow(font);
}

// A glyph row with its leftmost pixel in bit (8 * bytes per row - 1).
uint32_t glyphRow(const FontDef& font, const uint8_t* glyph, int row) {
    const int bytes = bytesPerRow(font);
    const uint8_t* cells = glyph + row * bytes;
    if (font.wordRows != 0 && bytes == 2) {
        uint16_t word;
        std::memcpy(&word, cells, sizeof word);
        return word;
    }
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | cells[i];
    }
    return value;
}

} // namespace

void LCD_WriteChar(uint16_t x, uint16_t y, char ch, const FontDef& font, const uint16_t* fgPixels,
                   const uint16_t* bgPixels, int16_t scale, bool underline) {
    const uint8_t* glyph = glyphOf(font, ch);
    if (glyph == nullptr) {
        return;
    }
    const int s = std::max<int>(scale, 1);
    const int cellWidth = font.width * s;
    const int cellHeight = font.height * s + (underline ? 1 : 0);
    LCD_SetAddressWindow(x, y, static_cast<uint16_t>(x + cellWidth - 1),
                         static_cast<uint16_t>(y + cellHeight - 1));
    // The burst outlives the frame: its pixels are clocked out before the chip select ends.
    GlyphBurst burst;
    LcdDataFrame frame;
    const int leftmost = 8 * bytesPerRow(font) - 1;
    for (int row = 0; row < font.height; ++row) {
        const uint32_t bits = glyphRow(font, glyph, row);
        for (int repeat = 0; repeat < s; ++repeat) {
            for (int column = 0; column < font.width; ++column) {
                const bool set = (bits >> (leftmost - column)) & 1U;
                const uint16_t pixel = set ? fgPixels[0] : bgPixels[0];
                for (int k = 0; k < s; ++k) {
                    burst.put(pixel);
                }
            }
        }
        if (s > 1) {
            burst.send();
        }
    }
    if (underline) {
        for (int column = 0; column < cellWidth; ++column) {
            burst.put(fgPixels[0]);
        }
    }
    burst.send();
}

void LCD_WriteString(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const char* text,
                     const FontDef& font, uint16_t fg, uint16_t bg, int16_t scale, int16_t cursor) {
    if (text == nullptr) {
        return;
    }
    const int s = std::max<int>(scale, 1);
    const int advance = font.width * s;
    const int lineHeight = font.height * s;
    const int left = x;
    const int right = x + w;
    const int bottom = y + h;
    const uint16_t* fgPixels = getColorBuffer(fg)->pixels;
    const uint16_t* bgPixels = getColorBuffer(bg)->pixels;
    int cx = left;
    int cy = y;
    int drawn = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const char ch = *p;
        if (ch != '\n' && glyphOf(font, ch) == nullptr) {
            continue;
        }
        if (cx + advance >= right) {
            cy += lineHeight;
            if (cy + lineHeight >= bottom) {
                return;
            }
            cx = left;
            if (ch == ' ') {
                continue;
            }
        }
        if (ch == '\n') {
            cy += lineHeight;
            cx = left;
            continue;
        }
        if (cy >= kLcdHeight) {
            return; // below the panel nothing more can show
        }
        LCD_WriteChar(static_cast<uint16_t>(cx), static_cast<uint16_t>(cy), ch, font, fgPixels,
                      bgPixels, scale, drawn == cursor);
        ++drawn;
        cx += advance;
    }
}
