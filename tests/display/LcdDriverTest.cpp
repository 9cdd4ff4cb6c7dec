// The display driver as the controller sees it: command stream, windows, pixels.
#include "ColorBuffer.h"
#include "DisplayFixture.h"
#include "Fonts.h"
#include "Lcd.h"
#include "RlePicture.h"
#include "main.h"

namespace {

class LcdDriver : public DisplayFixture {};

// Uses no fixture, because DisplayFixture brings the board up before the test body, and this test
// has to measure LCD_Init() from its start.
TEST(LcdStartUp, ResetsThenSendsTheControllerSequenceByteForByte) {
    struct Step {
        uint8_t code;
        std::vector<uint8_t> parameters;
    };
    // Sleep out (0x11) and display on (0x29) occur twice, as the sequence sets some registers
    // again before a second wake-up. The later value counts: 0x36 is first given 0x48 and then
    // 0x00, which is what the check of memoryAccessControl() expects.
    const std::vector<Step> expected = {
        {0x01, {}},
        {0xCB, {0x39, 0x2C, 0x00, 0x34, 0x02}},
        {0xCF, {0x00, 0xC1, 0x30}},
        {0xE8, {0x85, 0x00, 0x78}},
        {0xEA, {0x00, 0x00}},
        {0xED, {0x64, 0x03, 0x12, 0x81}},
        {0xF7, {0x20}},
        {0xC0, {0x23}},
        {0xC1, {0x10}},
        {0xC5, {0x3E, 0x28}},
        {0xC7, {0x86}},
        {0x36, {0x48}},
        {0x3A, {0x55}},
        {0xB1, {0x00, 0x18}},
        {0xB6, {0x08, 0x82, 0x27}},
        {0xF2, {0x00}},
        {0x26, {0x01}},
        {0xE0,
         {0x0F, 0x31, 0x2B, 0x0C, 0x0E, 0x08, 0x4E, 0xF1, 0x37, 0x07, 0x10, 0x03, 0x0E, 0x09,
          0x00}},
        {0xE1,
         {0x00, 0x0E, 0x14, 0x03, 0x11, 0x07, 0x31, 0xC1, 0x48, 0x08, 0x0F, 0x0C, 0x31, 0x36,
          0x0F}},
        {0x11, {}},
        {0x29, {}},
        {0xB6, {0x00, 0x62, 0x3F}},
        {0x36, {0x00}},
        {0x11, {}},
        {0x29, {}},
    };
    sim::Board& board = sim::Board::create(sim::BoardConfig{});
    BoardInit();
    const sim::Nanos start = board.cpu().now();
    LCD_Init();
    // Measured on the simulated clock. The delays add up to 1.5 + 1 + 0.24 + 0.02 = 2.76 s, and
    // the tolerance of 5 ms leaves room for the bytes.
    const double seconds = static_cast<double>(board.cpu().now() - start) / sim::kSecond;
    // Three 500 ms reset phases, 1 s after the software reset, twice 120 ms after sleep out and
    // 20 ms before the second wake-up; the bytes themselves take microseconds.
    EXPECT_NEAR(seconds, 2.76, 0.005);

    const auto& log = board.lcd().log();
    // The loop indexes the log by the expected steps, so a log of another length must end the test
    // here.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(log[i].code, expected[i].code) << "step " << i + 1;
        EXPECT_EQ(log[i].parameters, expected[i].parameters) << "step " << i + 1;
    }
    const sim::Lcd& lcd = board.lcd();
    EXPECT_EQ(lcd.counters().ignoredBytes, 0u) << "nothing sent while the controller recovers";
    EXPECT_EQ(lcd.counters().strayBytes, 0u);
    EXPECT_EQ(lcd.pixelFormat(), 0x55);
    EXPECT_EQ(lcd.memoryAccessControl(), 0x00);
    EXPECT_TRUE(lcd.displayOn());
    EXPECT_FALSE(lcd.sleeping());
}

TEST_F(LcdDriver, ReportsItsFixedGeometry) {
    EXPECT_EQ(LCD_getWidth(), 480);
    EXPECT_EQ(LCD_getHeight(), 320);
    EXPECT_EQ(LCD_getRotation(), 3);
    EXPECT_TRUE(lcd().lit());
}

// Rectangles are cut at the panel's edge; one that starts beyond it sends nothing at all.
TEST_F(LcdDriver, RectanglesAreClippedToThePanel) {
    struct Case {
        uint16_t x, y, w, h;
        MemoryWrite write; // bytes == 0 with x0 < 0: nothing sent
        int columnsDrawn;
    };
    const Case cases[] = {
        {470, 10, 20, 5, {470, 479, 10, 14, 2 * 10 * 5}, 10},
        {480, 10, 20, 5, {-1, 0, 0, 0, 0}, 0},
        {0, 318, 480, 10, {0, 479, 318, 319, 2 * 480 * 2}, 480},
        {100, 100, 0, 5, {-1, 0, 0, 0, 0}, 0}, // empty: not even a window
        {100, 100, 5, 0, {-1, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " w " << c.w);
        restartLog();
        LCD_DrawFilledRectangle(c.x, c.y, c.w, c.h, 0xF800);
        if (c.write.x0 < 0) {
            EXPECT_EQ(counters().bytes, 0u);
            continue;
        }
        EXPECT_EQ(writes(), std::vector<MemoryWrite>{c.write});
        if (c.columnsDrawn > 0) {
            EXPECT_EQ(countColour(0, c.y, 480, c.y + 1, 0xF800), c.columnsDrawn);
        }
    }
    EXPECT_EQ(lcd().pixel(479, 10), 0xF800);
    EXPECT_EQ(countColour(0, 0, 480, 320, 0xF800), 10 * 5 + 480 * 2);
}

TEST_F(LcdDriver, SamePixelTwiceSendsNoSecondWindow) {
    LCD_DrawPixel(7, 9, 0x001F);
    const uint64_t commands = counters().commands;
    LCD_DrawPixel(7, 9, 0x07E0);
    EXPECT_EQ(counters().commands, commands) << "no window, no memory write the second time";
    // The second pixel's bytes continue the memory write that is still open, so the log holds one
    // write of 4 bytes. In a window of a single pixel they land on the same spot and replace the
    // first colour.
    EXPECT_EQ(writes(), (std::vector<MemoryWrite>{{7, 7, 9, 9, 4}}));
    EXPECT_EQ(lcd().pixel(7, 9), 0x07E0);

    LCD_DrawPixel(480, 9, 0xFFFF);
    LCD_DrawPixel(7, 320, 0xFFFF);
    EXPECT_EQ(counters().commands, commands) << "pixels off the panel are dropped";
}

TEST_F(LcdDriver, LinesRunFromEndToEndAndDropWhatIsOffThePanel) {
    // With 3 columns against 1 row the line has 4 points, one per column, and moves down a row
    // between columns 11 and 12.
    LCD_DrawLine(10, 10, 13, 11, 0xFFFF); // shallow: x is the major axis
    EXPECT_EQ(countColour(0, 0, 480, 320, 0xFFFF), 4);
    for (auto [x, y] : {std::pair{10, 10}, {11, 10}, {12, 11}, {13, 11}}) {
        EXPECT_EQ(lcd().pixel(x, y), 0xFFFF) << x << ", " << y;
    }
    // Here 20 rows outweigh 10 columns, so the line has 20 + 1 = 21 points, both ends included.
    LCD_DrawLine(50, 60, 40, 40, 0x07E0); // steep, drawn from its top end
    EXPECT_EQ(countColour(0, 0, 480, 320, 0x07E0), 21);
    EXPECT_EQ(lcd().pixel(40, 40), 0x07E0);
    EXPECT_EQ(lcd().pixel(50, 60), 0x07E0);

    // Far more points than the panel is wide, nearly all of them beyond it.
    restartLog();
    // The line drops 395 rows over 60000 columns, so it is still near row 8 at column 479. Each of
    // the 480 columns on the panel gets one pixel, and the points beyond are dropped.
    LCD_DrawLine(0, 5, 60000, 400, 0xF800);
    EXPECT_EQ(counters().pixels, 480u);
    EXPECT_EQ(lcd().pixel(0, 5), 0xF800);
    EXPECT_EQ(countColour(479, 0, 480, 320, 0xF800), 1);
}

TEST_F(LcdDriver, RoundShapesOverThePanelEdgeLoseOnlyWhatIsOutside) {
    // The circle spans columns -15 to 25 and rows 80 to 120. Column 25 must still be filled, while
    // nothing may show from column 26 on or above row 79, as could happen if a negative column
    // wrapped round.
    LCD_DrawFilledCircle(5, 100, 20, 0x07E0);
    EXPECT_EQ(lcd().pixel(0, 100), 0x07E0);
    EXPECT_EQ(lcd().pixel(25, 100), 0x07E0);
    EXPECT_EQ(countColour(26, 0, 480, 320, 0x07E0), 0);
    EXPECT_EQ(countColour(0, 0, 480, 79, 0x07E0), 0);

    LCD_DrawFilledRoundRect(470, 300, 490, 330, 4, 0x001F);
    // The rounded corner at the lower right lies outside the panel, so the panel's own last pixel
    // belongs to the solid part of the shape.
    EXPECT_EQ(lcd().pixel(479, 319), 0x001F);
    EXPECT_EQ(countColour(0, 0, 470, 320, 0x001F), 0);
    EXPECT_EQ(countColour(0, 0, 480, 300, 0x001F), 0);
}

TEST_F(LcdDriver, RoundedRectangleFillsItsCornersAsACircle) {
    // (10, 10) to (30, 30) with radius 5: the corner pixel stays clear, its neighbours inside the
    // arc are filled.
    LCD_DrawFilledRoundRect(10, 10, 30, 30, 5, 0xFFFF);
    EXPECT_EQ(lcd().pixel(10, 10), 0);
    EXPECT_EQ(lcd().pixel(29, 29), 0);
    EXPECT_EQ(lcd().pixel(10, 15), 0xFFFF);
    EXPECT_EQ(lcd().pixel(15, 10), 0xFFFF);
    // The arc's centre is (15, 15). This pixel is about 4.2 away from it, within the radius of 5,
    // whereas the corner (10, 10) is about 7.1 away.
    EXPECT_EQ(lcd().pixel(12, 12), 0xFFFF);
    EXPECT_EQ(lcd().pixel(20, 20), 0xFFFF);
    EXPECT_EQ(countColour(30, 0, 480, 320, 0xFFFF), 0) << "x2 is excluded";
    EXPECT_EQ(countColour(0, 30, 480, 320, 0xFFFF), 0) << "y2 is excluded";
}

// A burst whose DMA never finishes is given up after the time-out with its stream stopped: the
// glyph's buffer on the stack is read no more once the call has returned, and the display works
// again when the bus does.
TEST_F(LcdDriver, AStalledDmaIsStoppedBeforeTheDrawReturns) {
    const uint16_t* fg = getColorBuffer(0xFFFF)->pixels;
    const uint16_t* bg = getColorBuffer(0x0000)->pixels;
    board().spi2().stallDma(true);
    const sim::Nanos start = board().cpu().now();
    LCD_WriteChar(0, 0, 'K', Font_NotoMono16x25, fg, bg, 1, false);
    EXPECT_GE(board().cpu().now() - start, 250 * sim::kMillisecond) << "waited for the time-out";
    EXPECT_FALSE(board().spi2().dmaRunning()) << "the stream still reads a buffer that is gone";
    board().spi2().stallDma(false);
    board().cpu().delay(sim::kMillisecond);
    EXPECT_EQ(counters().pixels, 0u) << "nothing of the abandoned bursts arrives later";

    LCD_DrawFilledRectangle(100, 100, 10, 10, 0xF800);
    EXPECT_EQ(countColour(100, 100, 110, 110, 0xF800), 100);
}

TEST_F(LcdDriver, PicturesAreDrawnOnlyWhenTheyFitThePanel) {
    // One column or one row too far is enough to refuse the picture: 1 + 480 and 1 + 320 both
    // exceed the panel. The third call has no size, but it starts at column 480, just past the
    // last one.
    LCD_DrawRleImage(1, 0, 480, 320, RlePicture);
    LCD_DrawRleImage(0, 1, 480, 320, RlePicture);
    LCD_DrawRleImage(480, 0, 0, 0, RlePicture);
    EXPECT_EQ(counters().bytes, 0u);
    LCD_DrawRleImage(0, 0, 480, 320, RlePicture);
    // The whole picture goes out in a single window and one memory write of 307200 bytes, two for
    // each pixel.
    EXPECT_EQ(writes(), (std::vector<MemoryWrite>{{0, 479, 0, 319, 2 * 480 * 320}}));
}

} // namespace
