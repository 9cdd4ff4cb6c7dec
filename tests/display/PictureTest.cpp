// A screen's picture over whatever the panel showed before: it must look as if the panel had been
// cleared to black first, and cost no more than that clear and the picture together. Black
// already on the panel is not sent again.
#include "DisplayFixture.h"
#include "Fonts.h"
#include "Lcd.h"
#include "Touchscreen.h"

#include <functional>

namespace {

using Rect = Touchscreen::rect;

constexpr uint16_t kTeal = 0x0257;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kGrey = 0x8430;

class Picture : public DisplayFixture {
protected:
    void box(Rect area, uint16_t fill, const char* text) {
        Touchscreen::ColorCache color(kWhite);
        Touchscreen::FontCache font(&Font_NotoMono16x25);
        Touchscreen::drawTextBox(area, 3, fill, text, ALIGN_HCENTER + ALIGN_VCENTER, {1, 1});
    }
    std::vector<uint16_t> pixels() { return lcd().screen().pixels; }
};

TEST_F(Picture, APictureOverAnotherLooksAsOnABlackPanelAndCostsNoMore) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> picture;
    };
    auto boxes = [this] {
        box({0, 0, 434, 26}, kTeal, "Title");
        box({311, 51, 480, 95}, 0x0000, "On");
        box({5, 103, 200, 150}, kGrey, "Mode");
    };
    auto otherBoxes = [this] {
        box({3, 7, 477, 50}, kGrey, "A wide box");
        box({250, 60, 300, 317}, kTeal, "");
        box({0, 200, 480, 240}, 0x0000, "On black");
    };
    auto lines = [] {
        Touchscreen::ColorCache color(kWhite);
        for (int16_t x = 0; x < 480; x += 37) {
            Touchscreen::drawLine(static_cast<uint16_t>(x), 0, 479, static_cast<uint16_t>(x % 320));
        }
    };
    auto text = [] {
        Touchscreen::ColorCache color(kWhite);
        Touchscreen::FontCache font(&Font_11x18);
        Touchscreen::writeString({0, 60, 480, 300},
                                 "Text straight on the panel, wrapped at its words into lines",
                                 ALIGN_LEFT + ALIGN_TOP, {1, 1});
    };
    auto colour = [] { LCD_Fill_Color(kGrey); };
    const Case cases[] = {
        {"boxes over a grey panel", colour, boxes},
        {"boxes over other boxes", otherBoxes, boxes},
        {"boxes and text over lines", lines,
         [&] {
             boxes();
             text();
         }},
        {"nothing over text", text, [] {}},
        {"lines over boxes", boxes, lines},
    };
    for (const Case& c : cases) {
        // The reference: the picture on a black panel.
        LCD_Fill_Color(0);
        restartLog();
        c.picture();
        const uint64_t pictureBytes = counters().bytes;
        const std::vector<uint16_t> expected = pixels();

        c.before();
        restartLog();
        {
            Touchscreen::Picture picture;
            Touchscreen::setBackgroundColor(0);
            Touchscreen::fill();
            c.picture();
        }
        EXPECT_TRUE(pixels() == expected) << c.name;
        EXPECT_LE(counters().bytes, 2u * 480 * 320 + pictureBytes) << c.name;
    }
}

TEST_F(Picture, BlackOverBlackIsNotSentAgain) {
    LCD_Fill_Color(0);
    restartLog();
    LCD_Fill_Color(0);
    EXPECT_EQ(counters().bytes, 0u) << "the whole panel black already";
    LCD_DrawFilledRectangle(101, 50, 30, 30, kTeal);
    restartLog();
    LCD_DrawFilledRectangle(0, 0, 480, 320, 0);
    EXPECT_EQ(countColour(0, 0, 480, 320, 0), 480 * 320);
    // The teal square lies on tiles of 8 pixels from 96 to 136 and 48 to 80.
    EXPECT_EQ(counters().pixels, 40u * 32);
}

} // namespace
