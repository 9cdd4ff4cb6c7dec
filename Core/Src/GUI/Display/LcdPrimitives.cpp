// Solid fills, lines, pixels, the rounded box and the filled circle.
#include "ColorBuffer.h"
#include "Lcd.h"
#include "LcdSpi.h"
#include "PanelTiles.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// A DMA burst is at most one colour buffer; a few pixels are not worth one.
constexpr uint32_t kBurstPixels = kLcdWidth;
constexpr uint32_t kPolledPixels = 16;

// Sends count pixels of one colour into the open memory write.
void sendSolid(uint16_t color, uint32_t count) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(getColorBuffer(color)->pixels);
    LcdDataFrame frame;
    if (count <= kPolledPixels) {
        Spi_transmitPolled(bytes, static_cast<uint16_t>(2 * count));
        return;
    }
    while (count > 0) {
        const uint32_t burst = std::min(count, kBurstPixels);
        Spi_transmitDma(bytes, static_cast<uint16_t>(2 * burst));
        count -= burst;
    }
}

// A rectangle on the panel, clipped at its right and bottom edges.
void fillUnchecked(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t color) {
    if (x + w >= kLcdWidth) {
        w = static_cast<uint16_t>(kLcdWidth - x);
    }
    if (y + h >= kLcdHeight) {
        h = static_cast<uint16_t>(kLcdHeight - y);
    }
    LCD_SetAddressWindow(x, y, static_cast<uint16_t>(x + w - 1), static_cast<uint16_t>(y + h - 1));
    sendSolid(color, static_cast<uint32_t>(w) * h);
    if (color == 0) {
        PanelTiles::blackened(x, y, w, h);
    }
}

void fillBlackUnchecked(uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    fillUnchecked(x, y, w, h, 0);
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

// How far each of the first rows of a rounded rectangle lies inside its left and right edges:
// the midpoint circle's spans, as the rounding of a box draws them.
constexpr int kMaxRadius = 32;
struct CornerInsets {
    int radius;
    int inset[kMaxRadius]; // of row k from the top (and from the bottom)
};

CornerInsets cornerInsets(int radius, int width) {
    CornerInsets corners{radius, {}};
    for (int k = 0; k < radius; ++k) {
        corners.inset[k] = width; // nothing inside the rounding
    }
    if (radius > 0) {
        corners.inset[0] = radius;
    }
    auto reach = [&](int row, int inset) {
        if (row >= 0 && row < radius) {
            corners.inset[row] = std::min(corners.inset[row], inset);
        }
    };
    stepCircle(radius, [&](int x, int y) {
        reach(radius - y, radius - x);
        reach(radius - x, radius - y);
    });
    return corners;
}

int insetOfRow(const CornerInsets& corners, int fromTop, int fromBottom) {
    if (fromTop < corners.radius) {
        return corners.inset[fromTop];
    }
    if (fromBottom < corners.radius) {
        return corners.inset[fromBottom];
    }
    return 0;
}

// A rectangle in signed coordinates, clipped to the panel.
void fillClipped(int x0, int y0, int x1, int y1, uint16_t color) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min<int>(x1, kLcdWidth);
    y1 = std::min<int>(y1, kLcdHeight);
    if (x1 > x0 && y1 > y0) {
        LCD_DrawFilledRectangle(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0),
                                static_cast<uint16_t>(x1 - x0), static_cast<uint16_t>(y1 - y0),
                                color);
    }
}

bool coversRow(const LcdArea& hole, int y) { return hole.y1 <= y && y < hole.y2; }

// The first row after y where the rows' shape changes: the rounding, or a hole's edge.
int nextShapeChange(const LcdArea& box, int radius, int y, const LcdArea* holes, int holeCount) {
    int next = box.y2;
    if (y < box.y1 + radius || y >= box.y2 - radius) {
        next = y + 1;
    } else {
        next = std::min(next, box.y2 - radius);
    }
    for (int i = 0; i < holeCount; ++i) {
        if (holes[i].y1 > y) {
            next = std::min<int>(next, holes[i].y1);
        }
        if (holes[i].y2 > y) {
            next = std::min<int>(next, holes[i].y2);
        }
    }
    return next;
}

// Rows [ya, yb) of the box's fill between left and right, without the holes that cover them.
void fillAroundHoles(int left, int right, int ya, int yb, uint16_t fill, const LcdArea* holes,
                     int holeCount) {
    int x = left;
    while (x < right) {
        // The nearest hole at or right of x in these rows.
        int holeStart = right;
        int holeEnd = right;
        for (int i = 0; i < holeCount; ++i) {
            if (coversRow(holes[i], ya) && holes[i].x2 > x && holes[i].x1 < holeStart) {
                holeStart = std::max<int>(holes[i].x1, x);
                holeEnd = holes[i].x2;
            }
        }
        fillClipped(x, ya, holeStart, yb, fill);
        x = std::max(holeEnd, holeStart);
    }
}

// A box row by row, rows of the same shape at once; outside null leaves the corners alone.
void drawRoundBox(LcdArea box, int radius, uint16_t fill, const uint16_t* outside,
                  const LcdArea* holes, int holeCount) {
    const int width = box.x2 - box.x1;
    const int height = box.y2 - box.y1;
    if (width <= 0 || height <= 0) {
        return;
    }
    radius = std::clamp(std::min(radius, std::min(width - 1, height - 1) / 2), 0, kMaxRadius);
    const CornerInsets corners = cornerInsets(radius, width);
    int y = box.y1;
    while (y < box.y2) {
        const int next = nextShapeChange(box, radius, y, holes, holeCount);
        const int inset = std::min(insetOfRow(corners, y - box.y1, box.y2 - 1 - y), width / 2 + 1);
        if (outside != nullptr && inset > 0) {
            fillClipped(box.x1, y, box.x1 + inset, next, *outside);
            fillClipped(std::max(box.x2 - inset, box.x1 + inset), y, box.x2, next, *outside);
        }
        fillAroundHoles(box.x1 + inset, box.x2 - inset, y, next, fill, holes, holeCount);
        y = next;
    }
}

} // namespace

void LCD_DrawFilledRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t color) {
    if (x >= kLcdWidth || y >= kLcdHeight || w == 0 || h == 0) {
        return;
    }
    if (color == 0) {
        // What is black already stays as it is.
        PanelTiles::forEachDirtyPart(x, y, w, h, fillBlackUnchecked);
    } else {
        fillUnchecked(x, y, w, h, color);
    }
}

void LCD_ClearLater() { PanelTiles::clearLater(); }

void LCD_FinishClear() { PanelTiles::finishClear(); }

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
    drawRoundBox({static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                  static_cast<int16_t>(y2)},
                 radius, color, nullptr, nullptr, 0);
}

void LCD_DrawBox(LcdArea box, uint16_t radius, uint16_t fill, uint16_t outside,
                 const LcdArea* holes, uint8_t holeCount) {
    // The box is drawn over whole, its holes too: a pending clear leaves all of it alone.
    const int x1 = std::min<int>(box.x2, kLcdWidth) - 1;
    const int y1 = std::min<int>(box.y2, kLcdHeight) - 1;
    if (box.x1 >= 0 && box.y1 >= 0 && x1 >= box.x1 && y1 >= box.y1) {
        PanelTiles::claim(static_cast<uint16_t>(box.x1), static_cast<uint16_t>(box.y1),
                          static_cast<uint16_t>(x1), static_cast<uint16_t>(y1));
    }
    drawRoundBox(box, radius, fill, &outside, holes, holeCount);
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
