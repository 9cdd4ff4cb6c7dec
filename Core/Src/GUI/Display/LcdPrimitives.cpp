// Solid fills, lines, pixels, and the filled rounded rectangle and circle.
#include "ColorBuffer.h"
#include "Lcd.h"
#include "LcdSpi.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// A DMA burst is at most one colour buffer.
constexpr uint32_t kBurstPixels = kLcdWidth;

// Sends count pixels of one colour into the open memory write.
void sendSolid(uint16_t color, uint32_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(getColorBuffer(color)->pixels);
    LcdDataFrame frame;
    while (count > 0) {
        const uint32_t burst = std::min(count, kBurstPixels);
        Spi_transmitDma(bytes, static_cast<uint16_t>(2 * burst));
        count -= burst;
    }
}

bool onPanel(int x, int y) { return x >= 0 && x < kLcdWidth && y >= 0 && y < kLcdHeight; }

// A span of the round shapes, computed in signed coordinates and clipped to the panel, so that
// a shape reaching over the panel's left or top edge loses only what lies outside.
void drawSpan(int xa, int xb, int y, uint16_t color) {
    if (xa > xb) {
        std::swap(xa, xb);
    }
    if (y < 0 || y >= kLcdHeight || xb < 0 || xa >= kLcdWidth) {
        return;
    }
    LCD_DrawHorizontalLine(static_cast<uint16_t>(std::max(xa, 0)),
                           static_cast<uint16_t>(std::min(xb, kLcdWidth - 1)),
                           static_cast<uint16_t>(y), color);
}

void drawColumn(int x, int ya, int yb, uint16_t color) {
    if (ya > yb) {
        std::swap(ya, yb);
    }
    if (x < 0 || x >= kLcdWidth || yb < 0 || ya >= kLcdHeight) {
        return;
    }
    LCD_DrawVerticalLine(static_cast<uint16_t>(x), static_cast<uint16_t>(std::max(ya, 0)),
                         static_cast<uint16_t>(std::min(yb, kLcdHeight - 1)), color);
}

void drawDot(int x, int y, uint16_t color) {
    if (onPanel(x, y)) {
        LCD_DrawPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y), color);
    }
}

// The midpoint circle stepping of the round shapes: calls spans(x, y) after each step, for the
// octant from the top of the circle while x < y.
template <typename Spans> void stepCircle(int r, Spans spans) {
    int f = 1 - r;
    int ddFy = -2 * r;
    int x = 0;
    int y = r;
    while (x < y) {
        if (f >= 0) {
            y -= 1;
            ddFy += 2;
            f += ddFy;
        }
        x += 1;
        f += 2 * x + 1;
        spans(x, y);
    }
}

} // namespace

void LCD_DrawFilledRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t color) {
    if (x >= kLcdWidth || y >= kLcdHeight) {
        return;
    }
    if (x + w >= kLcdWidth) {
        w = static_cast<uint16_t>(kLcdWidth - x);
    }
    if (y + h >= kLcdHeight) {
        h = static_cast<uint16_t>(kLcdHeight - y);
    }
    LCD_SetAddressWindow(x, y, static_cast<uint16_t>(x + w - 1), static_cast<uint16_t>(y + h - 1));
    sendSolid(color, static_cast<uint32_t>(w) * h);
}

void LCD_Fill_Color(uint16_t color) { LCD_DrawFilledRectangle(0, 0, kLcdWidth, kLcdHeight, color); }

void LCD_DrawHorizontalLine(uint16_t xa, uint16_t xb, uint16_t y, uint16_t color) {
    const auto [left, right] = std::minmax(xa, xb);
    LCD_DrawFilledRectangle(left, y, static_cast<uint16_t>(right - left + 1), 1, color);
}

void LCD_DrawVerticalLine(uint16_t x, uint16_t ya, uint16_t yb, uint16_t color) {
    const auto [top, bottom] = std::minmax(ya, yb);
    LCD_DrawFilledRectangle(x, top, 1, static_cast<uint16_t>(bottom - top + 1), color);
}

void LCD_DrawPixel(uint16_t x, uint16_t y, uint16_t color) {
    if (x >= kLcdWidth || y >= kLcdHeight) {
        return;
    }
    const point single{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    LCD_DrawPixels(&single, 1, color);
}

void LCD_DrawPixels(const point* list, uint16_t count, uint16_t color) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color)};
    for (uint16_t i = 0; i < count; ++i) {
        const auto x = static_cast<uint16_t>(list[i].x);
        const auto y = static_cast<uint16_t>(list[i].y);
        LCD_SetAddressWindow(x, y, x, y);
        LCD_WriteData(bytes, sizeof bytes);
    }
}

void LCD_DrawLine(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t color) {
    if (y0 == y1) {
        LCD_DrawHorizontalLine(x0, x1, y0, color);
        return;
    }
    if (x0 == x1) {
        LCD_DrawVerticalLine(x0, y0, y1, color);
        return;
    }
    // Bresenham along the major axis (x on a tie), from the end with the smaller major
    // coordinate. Each point goes out as it is reached (a window and one pixel each, as a list
    // would send them), so a line needs no list of its points on the stack; points off the
    // panel are dropped.
    int major0 = x0, minor0 = y0, major1 = x1, minor1 = y1;
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(major0, minor0);
        std::swap(major1, minor1);
    }
    if (major0 > major1) {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    const int dMajor = major1 - major0;
    const int dMinor = std::abs(minor1 - minor0);
    const int minorStep = minor0 < minor1 ? 1 : -1;
    int error = dMajor / 2;
    int minor = minor0;
    for (int major = major0; major <= major1; ++major) {
        drawDot(steep ? minor : major, steep ? major : minor, color);
        error -= dMinor;
        if (error < 0) {
            minor += minorStep;
            error += dMajor;
        }
    }
}

void LCD_DrawFilledRoundRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t radius,
                             uint16_t color) {
    const int r = radius;
    const int left = x1 + r;       // first column of the straight top and bottom edges
    const int right = x2 - r - 1;  // their last column
    const int top = y1 + r;        // first row of the straight side edges
    const int bottom = y2 - r - 1; // their last row
    drawDot(x1, top, color);
    drawDot(left, y1, color);
    drawDot(x2 - 1, top, color);
    drawDot(right, y1, color);
    drawDot(x1, bottom, color);
    drawDot(left, y2 - 1, color);
    drawDot(x2 - 1, bottom, color);
    drawDot(right, y2 - 1, color);
    drawSpan(left, right, y1, color);
    drawSpan(left, right, y2 - 1, color);
    drawColumn(x1, top, bottom, color);
    drawColumn(x2 - 1, top, bottom, color);
    const int bandHeight = bottom - top + 1;
    if (bandHeight > 0 && top < kLcdHeight) {
        LCD_DrawFilledRectangle(x1, static_cast<uint16_t>(top), static_cast<uint16_t>(x2 - x1),
                                static_cast<uint16_t>(bandHeight), color);
    }
    stepCircle(r, [&](int x, int y) {
        drawSpan(left - x, right + x, top - y, color);
        drawSpan(left - x, right + x, bottom + y, color);
        drawSpan(left - y, right + y, top - x, color);
        drawSpan(left - y, right + y, bottom + x, color);
    });
}

void LCD_DrawFilledCircle(uint16_t cx, uint16_t cy, uint16_t r, uint16_t color) {
    const int x0 = cx;
    const int y0 = cy;
    const int radius = r;
    drawDot(x0, y0 + radius, color);
    drawDot(x0, y0 - radius, color);
    drawDot(x0 + radius, y0, color);
    drawDot(x0 - radius, y0, color);
    drawSpan(x0 - radius, x0 + radius, y0, color);
    stepCircle(radius, [&](int x, int y) {
        drawSpan(x0 - x, x0 + x, y0 + y, color);
        drawSpan(x0 - x, x0 + x, y0 - y, color);
        drawSpan(x0 - y, x0 + y, y0 + x, color);
        drawSpan(x0 - y, x0 + y, y0 - x, color);
    });
}
