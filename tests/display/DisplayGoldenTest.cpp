// Whole pictures against their goldens: the splash as start-up shows it, and one screen of every
// primitive and all three fonts.
#include "Board/FirmwareEntry.h"
#include "ColorBuffer.h"
#include "DisplayFixture.h"
#include "Fonts.h"
#include "GoldenImage.h"
#include "Lcd.h"
#include "Touchscreen.h"

#include <cmath>

namespace {

using Rect = Touchscreen::rect;

class DisplayGolden : public DisplayFixture {};

// Every primitive, in the places a screen puts them and over the panel's edges, and the three
// fonts through the drawing context.
void drawTestPattern() {
    Touchscreen::setBackgroundColor(0x1082);
    Touchscreen::fill();

    const uint16_t bars[] = {0xF800, 0x07E0, 0x001F, 0xFFE0, 0xF81F, 0x07FF};
    for (int i = 0; i < 6; ++i) {
        LCD_DrawFilledRectangle(static_cast<uint16_t>(4 + 26 * i), 4, 22, 22, bars[i]);
    }
    LCD_DrawFilledRectangle(470, 4, 20, 22, 0xFD20); // cut at the right edge
    for (int i = 0; i < 8; ++i) {
        LCD_DrawFilledRectangle(static_cast<uint16_t>(164 + 18 * i), 4, 16, 22,
                                computeDimmedRgb565Color(0xFFFF, static_cast<float>(i) / 7));
    }
    LCD_DrawHorizontalLine(310, 460, 8, 0xFFFF);
    LCD_DrawVerticalLine(462, 26, 4, 0xFFFF);
    for (int i = 0; i < 40; ++i) {
        LCD_DrawPixel(static_cast<uint16_t>(310 + 4 * (i % 20)),
                      static_cast<uint16_t>(16 + 6 * (i / 20)), 0xFFE0);
    }

    {
        Touchscreen::FontCache font(&Font_NotoMono16x25);
        Touchscreen::ColorCache color(0xFFFF);
        Touchscreen::BgColorCache background(0x0257);
        Touchscreen::writeString({0, 32, 480, 58}, "Kelvo 16x25 Noto Mono 0123", ALIGN_LEFT,
                                 {1, 1});
        Touchscreen::setColor(0xFFE0);
        Touchscreen::writeString({0, 60, 190, 138}, "x2\n3", ALIGN_LEFT + ALIGN_TOP, {1, 1}, 2, 1);
    }
    {
        Touchscreen::FontCache font(&Font_11x18);
        Touchscreen::ColorCache color(0x07FF);
        Touchscreen::BgColorCache background(0x0000);
        char ascii[96];
        for (int c = 32; c < 127; ++c) {
            ascii[c - 32] = static_cast<char>(c);
        }
        ascii[95] = '\0';
        Touchscreen::writeString({192, 60, 480, 138}, ascii, ALIGN_LEFT + ALIGN_TOP, {1, 1});
    }
    {
        Touchscreen::FontCache font(&Symbols_24x24);
        Touchscreen::ColorCache color(0xFFFF);
        Touchscreen::BgColorCache background(0x4208);
        Touchscreen::writeString({0, 140, 480, 166}, " !\"#$%&'()*+,-./", ALIGN_HCENTER, {1, 1});
    }
    {
        Touchscreen::FontCache font(&Font_11x18);
        Touchscreen::BgColorCache background(0x0257);
        const Rect boxes[] = {{4, 170, 156, 206}, {162, 170, 318, 206}, {324, 170, 476, 206}};
        const unsigned short aligns[] = {ALIGN_LEFT, ALIGN_HCENTER + ALIGN_VCENTER, ALIGN_RIGHT};
        const char* captions[] = {"left", "centre", "right"};
        for (int i = 0; i < 3; ++i) {
            Touchscreen::ColorCache color(0x0257);
            Touchscreen::drawFilledRoundRect(boxes[i], 8);
            Touchscreen::setColor(0x0000);
            Touchscreen::writeString(boxes[i], captions[i], aligns[i], {4, 1});
        }
        Touchscreen::ColorCache color(0xFFFF);
        Touchscreen::BgColorCache text(0x1082);
        Touchscreen::writeString({4, 210, 230, 250}, "wrapped text in\nan area",
                                 ALIGN_LEFT + ALIGN_TOP, {0, 0}, 1, 18);
    }

    {
        Touchscreen::ColorCache color(0xF800);
        Touchscreen::drawFilledCircle(270, 250, 30);
        Touchscreen::setColor(0x07E0);
        Touchscreen::drawFilledCircle(8, 300, 24); // over the left edge
        Touchscreen::setColor(0x001F);
        Touchscreen::drawFilledRectangle(Rect{310, 222, 350, 262});
        Touchscreen::setColor(0xFFE0);
        Touchscreen::drawFilledRoundRect(Rect{440, 280, 500, 340}, 12); // over the corner
    }
    for (int i = 0; i < 16; ++i) {
        // A star of lines in every octant around (400, 262).
        const double angle = i * 3.14159265358979 / 8;
        const auto x = static_cast<uint16_t>(400 + 44 * std::cos(angle));
        const auto y = static_cast<uint16_t>(262 + 44 * std::sin(angle));
        LCD_DrawLine(400, 262, x, y, bars[i % 6]);
    }
    LCD_DrawLine(0, 319, 240, 260, 0xFFFF);
}

TEST_F(DisplayGolden, TestPatternOfEveryPrimitiveAndFont) {
    drawTestPattern();
    ASSERT_TRUE(lcd().lit());
    EXPECT_TRUE(matchesGolden(lcd().screen(), "test-pattern"));
}

// The splash is drawn after the timer test and stays at least 5 s; 5 s after power-on the screens
// are not built yet.
TEST(DisplayStartUp, ShowsTheSplashUntilTheScreensAreBuilt) {
    // The fixture would bring the board up by itself, but this run has to start at power-on with
    // the firmware's own entry. The limit in runFor ends it after 5 s with PowerOff, and the
    // picture is whatever the panel holds then.
    sim::BoardConfig config;
    config.runFor = 5 * sim::kSecond;
    sim::Board& board = sim::Board::create(config);
    board.powerOn([] { kelvo_firmware_main(); });
    ASSERT_EQ(board.waitForStop(20000), sim::StopCause::PowerOff);
    EXPECT_TRUE(matchesGolden(board.lcd().screen(), "splash"));
}

} // namespace
