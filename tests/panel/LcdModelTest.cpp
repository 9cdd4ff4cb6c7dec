/*
 * Checks the simulated display controller by sending it commands and pixels over the simulated SPI
 * bus and reading back its memory, registers, counters and log. Most tests call wakeUp() for a lit
 * panel with 16-bit pixels, then window(), which leaves a memory write open for the dmaData() that
 * follows. Memory and visible screen are checked apart, since pixel() reads the first and
 * takeScreen() gives what the panel shows. The last test needs no board and covers the PNG files
 * that carry such screens.
 */
#include "PanelFixture.h"

#include "Board/Png.h"
#include "TempDir.h"

namespace {

class LcdModelTest : public PanelFixture {};

TEST_F(LcdModelTest, MemoryWriteFillsTheWindowRowByRowWrapsAndContinues) {
    wakeUp();
    window(10, 20, 12, 21); // three columns, two rows
    std::vector<uint8_t> data;
    // Seven pixels for a window of six: 1 to 3 fill row 20, 4 to 6 fill row 21, and 7 overwrites
    // the 1 at the first corner.
    for (uint16_t colour = 1; colour <= 7; ++colour) {
        data.push_back(0x00);
        data.push_back(static_cast<uint8_t>(colour));
    }
    dmaData(data);
    EXPECT_EQ(lcd().pixel(11, 20), 2);
    EXPECT_EQ(lcd().pixel(10, 21), 4);
    EXPECT_EQ(lcd().pixel(12, 21), 6);
    EXPECT_EQ(lcd().pixel(10, 20), 7) << "the seventh pixel wraps to the window's start";
    EXPECT_EQ(lcd().pixel(13, 20), 0) << "outside the window";

    command(0x3C); // memory write continue: on from where the write stopped
    dmaData(pixels(0xABCD, 1));
    EXPECT_EQ(lcd().pixel(11, 20), 0xABCD);
    command(0x2C); // a new memory write starts at the corner again
    dmaData(pixels(0x1234, 1));
    EXPECT_EQ(lcd().pixel(10, 20), 0x1234);
}

TEST_F(LcdModelTest, DataThatNoCommandTakesGoesNowhere) {
    wakeUp();
    window(0, 0, 479, 319);
    command(0x29); // ends the memory write
    dmaData(pixels(0xFFFF, 8));
    command(0x2A, {0, 1, 0, 2, 0x55, 0x66}); // two parameters too many
    EXPECT_EQ(lcd().pixel(0, 0), 0);
    // Eight pixels of two bytes after the write had ended, plus the two surplus parameters: 16 +
    // 2. The first four parameters still set the columns to 1 and 2.
    EXPECT_EQ(lcd().counters().strayBytes, 18u);
    EXPECT_EQ(lcd().columns().start, 1);
    EXPECT_EQ(lcd().columns().end, 2);
}

TEST_F(LcdModelTest, PixelsBeyondThePanelOrIntoAnEmptyWindowAreDropped) {
    wakeUp();
    // Columns 480 and 481 lie outside the panel, so two of the four pixels have nowhere to go.
    window(478, 319, 481, 319);
    dmaData(pixels(0x07E0, 4));
    EXPECT_EQ(lcd().pixel(478, 319), 0x07E0);
    EXPECT_EQ(lcd().pixel(479, 319), 0x07E0);
    EXPECT_EQ(lcd().pixel(0, 0), 0) << "nothing wraps around the panel's edge";
    EXPECT_EQ(lcd().counters().pixelsDropped, 2u);

    window(5, 5, 4, 5); // start past the end
    dmaData(pixels(0x07E0, 3));
    EXPECT_EQ(lcd().pixel(5, 5), 0);
    // Dropped pixels count as received too: 4 + 3 = 7 in total, of which 2 + 3 = 5 were dropped.
    EXPECT_EQ(lcd().counters().pixels, 7u);
    EXPECT_EQ(lcd().counters().pixelsDropped, 5u);
}

TEST_F(LcdModelTest, ResetsRestoreTheRegistersKeepMemoryAndIgnoreBytesWhileRecovering) {
    wakeUp();
    // A value other than the reset value, so that the return to 0 below shows that the reset did
    // it. The one-pixel window serves the same purpose for the column and page ends.
    command(0x36, {0x48});
    window(0, 0, 0, 0);
    dmaData(pixels(0xF81F, 1));
    ASSERT_TRUE(lcd().lit());

    command(0x01); // software reset
    EXPECT_FALSE(lcd().lit());
    // Back to the three-byte pixel format, from the 0x55 that wakeUp() had set.
    EXPECT_EQ(lcd().pixelFormat(), 0x66);
    EXPECT_EQ(lcd().memoryAccessControl(), 0);
    command(0x11); // within the recovery time: lost
    EXPECT_TRUE(lcd().sleeping());
    // Once these 5 ms have passed the same command is taken, which shows that only its timing was
    // at fault before.
    HAL_Delay(5);
    command(0x11);
    EXPECT_FALSE(lcd().sleeping());

    HAL_GPIO_WritePin(LCD_RESET_GPIO_Port, LCD_RESET_Pin, GPIO_PIN_RESET);
    EXPECT_TRUE(lcd().sleeping());
    command(0x29);
    HAL_GPIO_WritePin(LCD_RESET_GPIO_Port, LCD_RESET_Pin, GPIO_PIN_SET);
    HAL_Delay(5);
    EXPECT_FALSE(lcd().displayOn()) << "sent while held in reset";
    // One byte for the 0x11 sent too soon after the software reset and one for the 0x29 sent
    // during the hardware reset.
    EXPECT_EQ(lcd().counters().ignoredBytes, 2u);
    EXPECT_EQ(lcd().pixel(0, 0), 0xF81F);
    EXPECT_EQ(lcd().columns().end, 479);
    EXPECT_EQ(lcd().pages().end, 319);
}

TEST_F(LcdModelTest, PixelsTakeThreeBytesUntilThe16BitFormatIsSet) {
    command(0x11);
    command(0x29);
    window(0, 0, 479, 0);
    // Each colour byte carries its value in the upper six bits, and 16-bit memory keeps 5, 6 and 5
    // of them. Grey 0x84 gives red 16, green 33 and blue 16, which pack to 0x8430.
    dmaData({0xFC, 0x00, 0x00, 0x00, 0xFC, 0x00, 0x84, 0x84, 0x84}); // red, green, grey in 6 bits
    EXPECT_EQ(lcd().pixel(0, 0), 0xF800);
    EXPECT_EQ(lcd().pixel(1, 0), 0x07E0);
    EXPECT_EQ(lcd().pixel(2, 0), 0x8430);
    command(0x3A, {0x55});
    // The format command ended the memory write, so a new one is needed; it starts at the window's
    // corner.
    command(0x2C);
    dmaData({0x12, 0x34});
    EXPECT_EQ(lcd().pixel(0, 0), 0x1234);
}

TEST_F(LcdModelTest, PanelShowsMemoryOnlyWhileLitAndReportsTheFirstChange) {
    int reports = 0;
    lcd().setChangeObserver([&] { ++reports; });
    wakeUp();
    window(0, 0, 1, 0);
    dmaData(pixels(0xFFFF, 2));
    EXPECT_EQ(reports, 1) << "one report until the screen is taken";
    EXPECT_EQ(lcd().takeScreen().at(1, 0), 0xFFFF);

    struct Case {
        const char* name;
        uint8_t command;
        GPIO_PinState backlight;
    };
    // Each case darkens the panel by one means only; for the backlight case, command 0x00 leaves
    // the display on and awake.
    for (const Case& c :
         {Case{"display off", 0x28, GPIO_PIN_SET}, Case{"asleep", 0x10, GPIO_PIN_SET},
          Case{"backlight off", 0x00, GPIO_PIN_RESET}}) {
        command(c.command);
        HAL_GPIO_WritePin(LCD_BACKLIGHT_GPIO_Port, LCD_BACKLIGHT_Pin, c.backlight);
        EXPECT_FALSE(lcd().lit()) << c.name;
        EXPECT_EQ(lcd().takeScreen().at(1, 0), 0) << c.name;
        EXPECT_EQ(lcd().pixel(1, 0), 0xFFFF) << c.name << ": memory stays";
        wakeUp();
        command(0x11);
        EXPECT_EQ(lcd().takeScreen().at(1, 0), 0xFFFF) << c.name;
    }
    // Taking the screen allows the next report. There is one for the first drawing, then two in
    // each of the three cases, for going dark and for lighting up again: 1 + 3 * 2.
    EXPECT_EQ(reports, 7);
}

TEST_F(LcdModelTest, CountersAndLogFollowTheCommandStream) {
    lcd().clearCounters();
    command(0xE0, {0x0F, 0x31, 0x2B, 0x0C, 0x0E, 0x08, 0x4E, 0xF1, 0x37, 0x07, 0x10, 0x03, 0x0E,
                   0x09, 0x00});
    command(0x36, {0x48});
    window(470, 0, 469, 0); // an empty window and no pixels after it
    ASSERT_EQ(lcd().log().size(), 5u);
    EXPECT_EQ(lcd().log()[0].code, 0xE0);
    EXPECT_EQ(lcd().log()[0].parameters.size(), 15u);
    EXPECT_EQ(lcd().log()[0].parameters[7], 0xF1);
    EXPECT_EQ(lcd().log()[1].parameters, std::vector<uint8_t>{0x48});
    // Start and end go out high byte first: 470 is 0x01D6 and 469 is 0x01D5.
    EXPECT_EQ(lcd().log()[2].parameters, (std::vector<uint8_t>{0x01, 0xD6, 0x01, 0xD5}));
    EXPECT_EQ(lcd().log()[4].code, 0x2C);
    EXPECT_EQ(lcd().log()[4].dataBytes, 0u);
    EXPECT_EQ(lcd().memoryAccessControl(), 0x48);
    const sim::Lcd::Counters& counters = lcd().counters();
    EXPECT_EQ(counters.commands, 5u);
    // Five command bytes, then the parameters: 15 for 0xE0, 1 for 0x36, and 4 each for the columns
    // and pages.
    EXPECT_EQ(counters.bytes, 5u + 15 + 1 + 4 + 4);
    EXPECT_EQ(counters.byCommand[0x2A], 1u);
    EXPECT_EQ(counters.pixels, 0u);
}

TEST(PngTest, WritesAndReadsEveryRgb565ColourExactly) {
    // 256 x 256 pixels hold each of the 65 536 colours once, so a rounding error in either
    // direction would show up in the comparison.
    sim::Rgb565Image image{256, 256, {}};
    for (int colour = 0; colour < 65536; ++colour) {
        image.pixels.push_back(static_cast<uint16_t>(colour));
    }
    TempDir dir;
    const std::string path = dir.file("all.png");
    ASSERT_TRUE(sim::writePng(path, image));
    std::optional<sim::Rgb565Image> read = sim::readPng(path);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->width, 256);
    EXPECT_EQ(read->pixels, image.pixels);
    EXPECT_FALSE(sim::readPng(dir.file("missing.png")).has_value());
    const std::vector<uint8_t> encoded = sim::encodePng(image);
    ASSERT_GT(encoded.size(), 8u);
    // A PNG file starts with an eight-byte signature whose second to fourth bytes spell PNG.
    EXPECT_EQ(encoded[1], 'P');
}

} // namespace
