// The drawing context of every widget and view: foreground and background colour and font, each
// with a scope guard that restores it; the display backlight with its screensaver time-out; and
// the tap query of the touch panel.
#pragma once

#include <cstddef>
#include <cstdint>

struct FontDef;

// Alignment codes of Touchscreen::writeString: one horizontal plus one vertical code. A low
// nibble other than left or right centres horizontally, a high nibble other than bottom or top
// centres vertically.
constexpr unsigned short ALIGN_LEFT = 0x01;
constexpr unsigned short ALIGN_HCENTER = 0x02;
constexpr unsigned short ALIGN_RIGHT = 0x04;
constexpr unsigned short ALIGN_BOTTOM = 0x10;
constexpr unsigned short ALIGN_VCENTER = 0x20;
constexpr unsigned short ALIGN_TOP = 0x40;

class Touchscreen {
public:
    // (x1, y1) is the top-left corner and included, (x2, y2) the bottom-right one and excluded.
    struct rect {
        int16_t x1;
        int16_t y1;
        int16_t x2;
        int16_t y2;
    };
    struct point {
        int16_t x;
        int16_t y;
    };

    enum tTapState : uint8_t {
        TAP_NONE = 0,
        TAP_PRESS = 1,
        TAP_RELEASE = 2,
        TAP_LONGPRESS = 3,
        TAP_LONGRELEASE = 4,
        TAP_HOLD = 5,
        TAP_TICK = 6,
        TAP_STEPUP = 7,
        TAP_STEPDOWN = 8,
    };

    // Fixed-depth stack of saved context values; guards nest with the drawing code, never with
    // outside input.
    template <typename T> class SavedValues {
    public:
        static constexpr size_t kDepth = 16;
        void push(T value);
        T pop();
        size_t size() const { return m_size; }

    private:
        T m_values[kDepth] = {};
        size_t m_size = 0;
    };

    // Installs a value for its scope and restores the one before when it ends. Guards nest
    // strictly; setting the value directly inside the scope is undone too.
    template <typename T> class Guard {
    public:
        Guard(T& member, SavedValues<T>& saved, T value);
        virtual ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        T& m_member;
        SavedValues<T>& m_saved;
    };
    class ColorCache : public Guard<uint32_t> {
    public:
        explicit ColorCache(uint32_t color) : Guard(m_color, m_colorStack, color) {}
    };
    class BgColorCache : public Guard<uint32_t> {
    public:
        explicit BgColorCache(uint32_t color) : Guard(m_bgcolor, m_bgcolorStack, color) {}
    };
    class FontCache : public Guard<const FontDef*> {
    public:
        explicit FontCache(const FontDef* font) : Guard(m_pFont, m_fontStack, font) {}
    };

    // The drawing of one screen's picture. Inside it, fill() in black clears only what the
    // picture does not draw over by the time the outermost picture ends, so that each pixel of
    // the new picture is sent once.
    class Picture {
    public:
        Picture() { ++m_pictures; }
        ~Picture();
        Picture(const Picture&) = delete;
        Picture& operator=(const Picture&) = delete;
    };

    // Backlight on with a 120 s screensaver time-out, the LCD controller, the touch controller.
    static void init();

    static void setColor(uint32_t color) { m_color = color; }
    static void setBackgroundColor(uint32_t color) { m_bgcolor = color; }
    static uint32_t getColor() { return m_color; }
    static uint32_t getBackgroundColor() { return m_bgcolor; }
    static const FontDef* getFont() { return m_pFont; }

    // The whole screen in the background colour (inside a Picture, see there).
    static void fill();
    // In the foreground colour.
    static void drawLine(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
    static void drawFilledRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h);
    static void drawFilledRectangle(rect area);
    static void drawFilledRoundRect(rect area, uint16_t radius);
    static void drawFilledCircle(uint16_t cx, uint16_t cy, uint16_t r);
    // text in the current font, foreground on background, placed in area by align and offset;
    // nothing without a font or when the area is narrower than one glyph. A text wider than the
    // area wraps at word boundaries. The glyph with the index cursor (counting drawn glyphs) is
    // underlined; -1 underlines none.
    static void writeString(rect area, const char* text, unsigned short align, point offset,
                            short scale = 1, short cursor = -1);

    static bool isBacklightOn() { return m_BlOn; }
    // Restarts the screensaver time-out; the state before.
    static bool setBacklightOn();
    static void setBacklightOff();
    // Restarts the time-out.
    static void setBacklightTimeoutSeconds(uint32_t seconds);
    // Switching the time-out off while the backlight is off switches the backlight on.
    static void setBacklightTimeoutEnable(bool enable);
    // Switches the backlight off once the time-out has passed since it was last switched on or
    // set; true exactly when it did so now.
    static bool checkBacklight();

    // One step of the touch panel's tap machine and the coordinates of the last touch; any state
    // but press, release, long press, long release and hold reads as TAP_NONE.
    static tTapState tapDetect(unsigned long* x, unsigned long* y);

    // A text in a rounded box: the box over the whole area in fill, its corners in the
    // background colour, the text as writeString places it in the foreground colour on fill;
    // each pixel is drawn once.
    static void drawTextBox(rect area, uint16_t radius, uint16_t fill, const char* text,
                            unsigned short align, point offset, short cursor = -1);

private:
    static uint32_t m_color;
    static uint32_t m_bgcolor;
    static const FontDef* m_pFont;
    static SavedValues<uint32_t> m_colorStack;
    static SavedValues<uint32_t> m_bgcolorStack;
    static SavedValues<const FontDef*> m_fontStack;
    static int m_pictures;
    static bool m_BlOn;
    static bool m_BlTimeoutEnable;
    static uint32_t m_BlTimeoutTicks;
    static uint32_t m_lastTouchTick;
};
