// The committed fonts and splash against the formats the driver reads.
#include "Fonts.h"
#include "RlePicture.h"

#include <gtest/gtest.h>

namespace {

struct FontCase {
    const char* name;
    const FontDef* font;
    int width, height, wordRows, glyphs;
};

TEST(DisplayData, FontsHaveTheirCellsAndRanges) {
    const FontCase cases[] = {
        {"Font_NotoMono16x25", &Font_NotoMono16x25, 16, 25, 1, 95},
        {"Font_11x18", &Font_11x18, 11, 18, 1, 95},
        {"Symbols_24x24", &Symbols_24x24, 24, 24, 0, 16},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font->width, c.width);
        EXPECT_EQ(c.font->height, c.height);
        EXPECT_EQ(c.font->wordRows, c.wordRows);
        EXPECT_EQ(c.font->glyphCount, c.glyphs);
        // Every glyph but the text fonts' space has ink.
        const int bytesPerGlyph = c.height * ((c.width + 7) / 8);
        for (int g = 0; g < c.glyphs; ++g) {
            int ink = 0;
            for (int i = 0; i < bytesPerGlyph; ++i) {
                ink += c.font->glyphs[g * bytesPerGlyph + i] != 0;
            }
            const bool textSpace = c.wordRows == 1 && g == 0;
            EXPECT_EQ(ink == 0, textSpace) << "glyph " << g;
        }
    }
}

TEST(DisplayData, SplashRowsAreWholeRunsOfItsPalette) {
    const RleImage& picture = RlePicture;
    ASSERT_EQ(picture.width, 480);
    ASSERT_EQ(picture.height, 320);
    ASSERT_EQ(picture.RLEsize, 7990u);
    uint32_t next = 0;
    for (int row = 0; row < picture.height; ++row) {
        int filled = 0;
        while (filled < picture.width) {
            // The data are pairs of run length and palette index. Both bytes must lie within the
            // data before either is read, hence an assertion that ends the test.
            ASSERT_LT(next + 1, picture.RLEsize) << "row " << row;
            const int run = picture.RLEdata[next];
            ASSERT_GT(run, 0) << "row " << row;
            ASSERT_LT(picture.RLEdata[next + 1], kRlePaletteSize) << "row " << row;
            filled += run;
            next += 2;
        }
        // A run of 20 starting at column 470 would bring filled to 490 and be caught here.
        ASSERT_EQ(filled, picture.width) << "a run crosses the end of row " << row;
    }
    // Nothing may be left over once the last row is full.
    EXPECT_EQ(next, picture.RLEsize);
}

} // namespace
