// The colour LCD: a 480 x 320 RGB565 panel in one landscape orientation on SPI2, written
// directly (there is no frame buffer). Coordinates are pixels from the top-left corner,
// colours RGB565 (red in bits 15 to 11, green 10 to 5, blue 4 to 0).
#pragma once

#include <cstdint>

struct FontDef;
struct RleImage;

constexpr uint16_t kLcdWidth = 480;
constexpr uint16_t kLcdHeight = 320;

// A pixel of a pixel list.
struct point {
    int16_t x;
    int16_t y;
};

uint16_t LCD_getWidth();
uint16_t LCD_getHeight();
// The orientation code the touch driver maps its coordinates by.
uint8_t LCD_getRotation();

// Resets the controller and runs its initialisation sequence (about 2.8 s).
void LCD_Init();

void LCD_WriteCommand(uint8_t command);
void LCD_WriteDataByte(uint8_t data);
void LCD_WriteData(const uint8_t* buffer, uint16_t count);

// Sets the inclusive drawing window and opens a memory write. A window equal to the last one
// is not sent again: the pixels that follow continue the memory write still open.
void LCD_SetAddressWindow(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);

void LCD_Fill_Color(uint16_t color);
// A clear to black that costs only what the next picture does not draw over: the parts of the
// panel that may show anything but black are blackened just before something is drawn over part
// of them, and the rest by LCD_FinishClear. Each pixel of the picture is then sent once.
void LCD_ClearLater();
void LCD_FinishClear();
// Drops a pixel outside the panel.
void LCD_DrawPixel(uint16_t x, uint16_t y, uint16_t color);
// Draws every point of the list as it is, without a range test.
void LCD_DrawPixels(const point* list, uint16_t count, uint16_t color);
// Clipped to the panel; nothing when (x, y) lies outside it.
void LCD_DrawFilledRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h, uint16_t color);
// From the smaller to the larger coordinate, both included.
void LCD_DrawHorizontalLine(uint16_t xa, uint16_t xb, uint16_t y, uint16_t color);
void LCD_DrawVerticalLine(uint16_t x, uint16_t ya, uint16_t yb, uint16_t color);
// Both ends included; the points outside the panel are dropped.
void LCD_DrawLine(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1, uint16_t color);
// Corners as Touchscreen::rect: (x1, y1) included, (x2, y2) excluded.
void LCD_DrawFilledRoundRect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint16_t radius,
                             uint16_t color);
// An area of the panel: (x1, y1) included, (x2, y2) excluded.
struct LcdArea {
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
};
// The rounded rectangle over the whole of its area, each pixel once: the corners outside the
// rounding in outside, the rest in fill, but for the holes, which the caller draws itself (the
// glyph cells of a text). Holes must not overlap each other.
void LCD_DrawBox(LcdArea box, uint16_t radius, uint16_t fill, uint16_t outside,
                 const LcdArea* holes, uint8_t holeCount);
void LCD_DrawFilledCircle(uint16_t cx, uint16_t cy, uint16_t r, uint16_t color);

// Text from (x, y) in an area w x h: glyphs wrap at the area's right edge, and drawing stops
// when a wrapped line would reach its bottom. scale below 1 counts as 1; the glyph with the
// index cursor (counting drawn glyphs from 0) is underlined, -1 underlines none. Characters
// outside the font are skipped.
void LCD_WriteString(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const char* text,
                     const FontDef& font, uint16_t fg, uint16_t bg, int16_t scale, int16_t cursor);
// One glyph cell; fgPixels and bgPixels are runs of the byte-swapped colours (see
// getColorBuffer). Nothing for a character outside the font.
void LCD_WriteChar(uint16_t x, uint16_t y, char ch, const FontDef& font, const uint16_t* fgPixels,
                   const uint16_t* bgPixels, int16_t scale, bool underline);

// Draws the picture in the window (x, y, w, h) row by row; nothing unless the window lies on the
// panel.
void LCD_DrawRleImage(uint16_t x, uint16_t y, uint16_t w, uint16_t h, const RleImage& picture);
