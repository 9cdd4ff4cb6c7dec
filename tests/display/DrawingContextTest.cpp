/*
 * Checks the drawing context's scope guards and the backlight time-out. The guards save the font
 * or a colour and put it back when their scope ends, on state shared by the whole process. The
 * backlight tests move the board's clock with HAL_Delay() and compare what Touchscreen reports
 * with the level of the pin, polling checkBacklight() themselves.
 */
#include "FirmwareFixture.h"
#include "Fonts.h"
#include "Touchscreen.h"
#include "main.h"

namespace {

TEST(DrawingContext, GuardsRestoreInReverseOrder) {
    Touchscreen::setColor(0x1111);
    Touchscreen::setBackgroundColor(0x2222);
    {
        Touchscreen::FontCache outerFont(&Font_11x18);
        Touchscreen::ColorCache outerColor(0x3333);
        {
            Touchscreen::FontCache innerFont(&Symbols_24x24);
            Touchscreen::BgColorCache background(0x4444);
            // The inner block has no guard for the drawing colour, so this one outlives it and is
            // still set at the check after the block.
            Touchscreen::setColor(0x5555); // undone by the outer colour guard
            EXPECT_EQ(Touchscreen::getFont(), &Symbols_24x24);
            EXPECT_EQ(Touchscreen::getBackgroundColor(), 0x4444u);
        }
        EXPECT_EQ(Touchscreen::getFont(), &Font_11x18);
        EXPECT_EQ(Touchscreen::getBackgroundColor(), 0x2222u);
        EXPECT_EQ(Touchscreen::getColor(), 0x5555u);
    }
    // No font was selected before the outer guard, so it restores a null pointer. The two colours
    // were set at the start to have known values to return to.
    EXPECT_EQ(Touchscreen::getFont(), nullptr);
    EXPECT_EQ(Touchscreen::getColor(), 0x1111u);
}

class Backlight : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }
    bool pinHigh() { return board().gpio().outputLatch(0, 10); }
    // Waits as the main loop would, keeping the watchdog fed.
    static void wait(uint32_t ms) {
        // A wait of 120000 ms becomes 119 steps of 1000 ms, each followed by a refresh, and a last
        // 1000 ms after the loop.
        for (; ms > 1000; ms -= 1000) {
            HAL_Delay(1000);
            HAL_IWDG_Refresh(&hiwdg);
        }
        HAL_Delay(ms);
    }
};

TEST_F(Backlight, GoesDarkOnceOneTimeoutAfterItWasSwitchedOn) {
    Touchscreen::setBacklightOn();
    Touchscreen::setBacklightTimeoutSeconds(120);
    wait(120000);
    EXPECT_FALSE(Touchscreen::checkBacklight()) << "not before the time-out has passed";
    EXPECT_TRUE(pinHigh());
    // Exactly 120000 ms is still within the time-out; the screen goes dark at 120001.
    HAL_Delay(1);
    EXPECT_TRUE(Touchscreen::checkBacklight());
    EXPECT_FALSE(Touchscreen::isBacklightOn());
    EXPECT_FALSE(pinHigh());
    EXPECT_FALSE(Touchscreen::checkBacklight()) << "reported once";
    // The result tells whether the light was on before the call: false here, true when repeated
    // two lines below.
    EXPECT_FALSE(Touchscreen::setBacklightOn());
    EXPECT_TRUE(pinHigh());
    EXPECT_TRUE(Touchscreen::setBacklightOn());
}

TEST_F(Backlight, StaysOnWhileTheTimeoutIsOffAndSwitchingItOffWakesTheScreen) {
    Touchscreen::setBacklightTimeoutSeconds(1);
    HAL_Delay(1001);
    ASSERT_TRUE(Touchscreen::checkBacklight());
    Touchscreen::setBacklightTimeoutEnable(false);
    EXPECT_TRUE(Touchscreen::isBacklightOn());
    EXPECT_TRUE(pinHigh());
    wait(5000);
    EXPECT_FALSE(Touchscreen::checkBacklight());
    EXPECT_TRUE(Touchscreen::isBacklightOn());
}

} // namespace
