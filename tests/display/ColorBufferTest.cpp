#include "ColorBuffer.h"
#include "FirmwareFixture.h"
#include "main.h"

namespace {

class ColorBufferTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }
    static int indexOf(const ColorBufferEntry* entry) {
        return static_cast<int>(entry - ColorBufferCache);
    }
    // The entry's colour and every one of its pixels, byte-swapped.
    static bool holds(const ColorBufferEntry* entry, uint16_t color) {
        if (entry->color != color) {
            return false;
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(entry->pixels);
        for (int i = 0; i < kLcdWidth; ++i) {
            if (bytes[2 * i] != color >> 8 || bytes[2 * i + 1] != (color & 0xFF)) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(ColorBufferTest, BlackIsReadyAtStart) {
    EXPECT_EQ(indexOf(getColorBuffer(0x0000)), 0);
    EXPECT_TRUE(holds(&ColorBufferCache[0], 0x0000));
}

TEST_F(ColorBufferTest, FourthColourEvictsTheEntryUsedLongestAgo) {
    const uint16_t red = 0xF800, green = 0x07E0, blue = 0x001F, white = 0xFFFF;
    getColorBuffer(red);
    HAL_Delay(1);
    getColorBuffer(green);
    HAL_Delay(1);
    getColorBuffer(blue);
    HAL_Delay(1);
    const int redEntry = indexOf(getColorBuffer(red)); // a hit: red is now the youngest
    const int greenEntry = indexOf(getColorBuffer(green));
    HAL_Delay(1);
    getColorBuffer(red);
    HAL_Delay(1);
    const ColorBufferEntry* entry = getColorBuffer(white);
    EXPECT_NE(indexOf(entry), redEntry);
    EXPECT_NE(indexOf(entry), greenEntry);
    EXPECT_TRUE(holds(entry, white));
    EXPECT_TRUE(holds(getColorBuffer(red), red));
    EXPECT_TRUE(holds(getColorBuffer(green), green));
}

// Ages count uses, also within one millisecond: the entry used longest ago goes first (the lowest
// index among the unused ones of the start), but never the entry just returned, which a text draw
// still holds as its foreground.
TEST_F(ColorBufferTest, TheEntryUsedLongestAgoGoesButNeverThePreviousAnswer) {
    const uint16_t colors[] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555};
    const int expected[] = {0, 1, 2, 0, 1};
    const ColorBufferEntry* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        const ColorBufferEntry* entry = getColorBuffer(colors[i]);
        EXPECT_EQ(indexOf(entry), expected[i]) << "colour " << i;
        EXPECT_TRUE(holds(entry, colors[i]));
        if (previous != nullptr) {
            EXPECT_TRUE(holds(previous, colors[i - 1])) << "the previous answer stays valid";
        }
        previous = entry;
    }
}

TEST(DimmedColor, ScalesEachFieldWithinItsWidth) {
    struct Case {
        uint16_t color;
        float factor;
        uint16_t dimmed;
    };
    const Case cases[] = {
        {0xFFFF, 0.5f, 0x7BEF}, // red 15, green 31, blue 15
        {0xF800, 0.5f, 0x7800},  {0x07E0, 0.5f, 0x03E0},
        {0x001F, 0.25f, 0x0007}, {0x8410, 0.7f, 0x5ACB}, // 16, 32, 16 become 11, 22, 11 (truncated)
        {0xFFFF, 1.0f, 0xFFFF},  {0xFFFF, 0.0f, 0x0000},
        {0xFFFF, 2.0f, 0xFFFF}, // no field spills into its neighbour
        {0x1234, -1.0f, 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(computeDimmedRgb565Color(c.color, c.factor), c.dimmed)
            << std::hex << c.color << " x " << c.factor;
    }
}

} // namespace
