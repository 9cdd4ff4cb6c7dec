// Run-length pictures, expanded row by row.
#include "Lcd.h"
#include "LcdSpi.h"
#include "RlePicture.h"

#include <algorithm>

void LCD_DrawRleImage(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const RleImage& picture) {
    if (x >= kLcdWidth || y >= kLcdHeight || x + w > kLcdWidth || y + h > kLcdHeight ||
        picture.width > kLcdWidth) {
        return;
    }
    LCD_SetAddressWindow(x, y, static_cast<uint16_t>(x + w - 1), static_cast<uint16_t>(y + h - 1));
    uint16_t row[kLcdWidth];
    uint32_t next = 0; // byte offset of the next pair
    for (uint16_t line = 0; line < picture.height; ++line) {
        uint16_t filled = 0;
        while (filled < picture.width && next + 1 < picture.RLEsize) {
            const uint16_t run = std::min<uint16_t>(picture.RLEdata[next],
                                                    static_cast<uint16_t>(picture.width - filled));
            const uint16_t color = picture.palette[picture.RLEdata[next + 1] % kRlePaletteSize];
            std::fill_n(row + filled, run, color);
            filled = static_cast<uint16_t>(filled + run);
            next += 2;
        }
        LcdDataFrame frame;
        Spi_transmitDma(reinterpret_cast<const uint8_t*>(row), static_cast<uint16_t>(2 * filled));
    }
}
