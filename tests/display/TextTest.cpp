// Text: placement in its area, wrapping, the cursor and the glyph bitmaps, read from the
// controller's memory writes and memory.
#include "DisplayFixture.h"
#include "Fonts.h"
#include "Lcd.h"
#include "Touchscreen.h"

namespace {

using Rect = Touchscreen::rect;

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kNavy = 0x0010;

// A cell is underlined when its memory window is one row taller than the glyph. Position and size
// come from the window alone, not from the pixels in it.
struct Cell {
    int x, y;
    bool underlined;
};

class Text : public DisplayFixture {
protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        Touchscreen::setColor(kWhite);
        Touchscreen::setBackgroundColor(kNavy);
    }
    void write(Rect area, const char* text, unsigned short align, Touchscreen::point offset = {},
               const FontDef* font = &Font_NotoMono16x25, short cursor = -1, short scale = 1) {
        // The guard selects the font for this one call. The test that calls writeString directly
        // relies on no font staying selected once the guard is gone.
        Touchscreen::FontCache guard(font);
        Touchscreen::writeString(area, text, align, offset, scale, cursor);
    }
    // The glyph cells drawn, by the windows of their memory writes.
    std::vector<Cell> cells(int glyphHeight = 25) {
        std::vector<Cell> result;
        for (const MemoryWrite& w : writes()) {
            // Both window ends are inclusive, hence the + 1: rows 0 to 24 are a plain 25-row
            // glyph, rows 0 to 25 one with the cursor's underline. For a font of another height
            // glyphHeight must be passed, or underlined comes out wrong.
            result.push_back({w.x0, w.y0, w.y1 - w.y0 + 1 == glyphHeight + 1});
        }
        return result;
    }
    // The font's own bit for pixel (x, y) of the glyph of ch, read by the font format.
    static bool fontBit(const FontDef& font, char ch, int x, int y) {
        // Rows are padded to whole bytes, so a width of 11 or 16 takes 2 bytes and a width of 24
        // takes 3.
        const int bytes = (font.width + 7) / 8;
        // The glyphs follow each other from the space, character 32, with font.height rows each:
        // 'K' is 75, so in a 25-row font its first row is row 43 * 25 = 1075. A ch below 32 would
        // index before the table.
        const uint8_t* row = font.glyphs + ((ch - 32) * font.height + y) * bytes;
        uint32_t bits = 0;
        if (font.wordRows) {
            bits = static_cast<uint32_t>(row[0] | row[1] << 8); // little-endian word
        } else {
            for (int i = 0; i < bytes; ++i) {
                bits = bits << 8 | row[i];
            }
        }
        // The leftmost pixel is the highest bit of the row, whatever the byte order: in a 2-byte
        // row x = 0 is bit 15, and for a width of 11 the low 5 bits are padding.
        return (bits >> (8 * bytes - 1 - x)) & 1U;
    }
};

// Cell has neither comparison nor output, so lists are compared as text, and a failure shows both
// in full, as in "(0,25,_) (16,25) ".
std::string describe(const std::vector<Cell>& cells) {
    std::ostringstream os;
    for (const Cell& c : cells) {
        os << "(" << c.x << "," << c.y << (c.underlined ? ",_" : "") << ") ";
    }
    return os.str();
}

TEST_F(Text, WrapsDropsSpacesAtAWrapAndUnderlinesTheCursorGlyph) {
    struct Case {
        const char* name;
        const char* text;
        int height;
        short cursor;
        std::vector<Cell> cells;
    };
    std::vector<Cell> nine;
    for (int i = 0; i < 9; ++i) {
        nine.push_back({16 * i, 0, false});
    }
    // "AB CD" and "EFGHIJ" below it, E underlined or not.
    auto wordWrapped = [](bool underlined) {
        std::vector<Cell> cells;
        for (int i = 0; i < 5; ++i) {
            cells.push_back({16 * i, 0, false});
        }
        for (int i = 0; i < 6; ++i) {
            cells.push_back({16 * i, 25, underlined && i == 0});
        }
        return cells;
    };
    auto with = [&](std::vector<Cell> tail) {
        std::vector<Cell> all = nine;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {"the tenth glyph of 160 pixels wraps", "ABCDEFGHIJ", 100, -1, with({{0, 25, false}})},
        {"a space at the wrap is dropped", "ABCDEFGHI JK", 100, -1,
         with({{0, 25, false}, {16, 25, false}})},
        {"a line breaks after the last word that fits", "AB CD EFGHIJ", 100, -1,
         wordWrapped(false)},
        {"the cursor counts the glyphs of every line", "AB CD EFGHIJ", 100, 5, wordWrapped(true)},
        {"a wrap that would reach the bottom stops", "ABCDEFGHIJ", 30, -1, nine},
        {"a newline advances even below the area", "A\nB", 30, -1, {{0, 0, false}, {0, 25, false}}},
        {"newlines are not counted by the cursor",
         "AB\nCD",
         100,
         2,
         {{0, 0, false}, {16, 0, false}, {0, 25, true}, {16, 25, false}}},
        {"characters outside the font are skipped",
         "A\x01\x7F\xC3"
         "B",
         100,
         1,
         {{0, 0, false}, {16, 0, true}}},
    };
    for (const Case& c : cases) {
        restartLog();
        write({0, 0, 160, static_cast<int16_t>(c.height)}, c.text, ALIGN_LEFT + ALIGN_TOP, {},
              &Font_NotoMono16x25, c.cursor);
        const std::vector<Cell> got = cells();
        EXPECT_EQ(describe(got), describe(c.cells)) << c.name;
    }
}

TEST_F(Text, NothingIsDrawnWithoutAFontOrInAnAreaNarrowerThanAGlyph) {
    write({0, 0, 15, 100}, "A", ALIGN_LEFT);
    Touchscreen::writeString({0, 0, 160, 100}, "A", ALIGN_LEFT, {});
    write({0, 0, 160, 100}, "0", ALIGN_LEFT, {}, &Symbols_24x24); // past the icons
    EXPECT_EQ(counters().bytes, 0u);
}

// However wide an area a caller names, a line holds no more glyphs than its buffer: 63.
TEST_F(Text, AnAreaFarWiderThanThePanelDrawsNoLongerLines) {
    const std::string text(300, 'W');
    for (Rect area : {Rect{0, 0, 30000, 30}, Rect{0, 0, 30000, 300}}) {
        restartLog();
        write(area, text.c_str(), ALIGN_LEFT + ALIGN_TOP, {}, &Font_11x18);
        const std::vector<Cell> drawn = cells(18);
        EXPECT_FALSE(drawn.empty());
        for (const Cell& cell : drawn) {
            EXPECT_LT(cell.x, 63 * 11) << "a line of more than 63 glyphs";
        }
    }
}

TEST_F(Text, PlacesTheTextBlockByAlignmentAndOffset) {
    struct Case {
        unsigned short align;
        const char* text;
        Rect area;
        int x, y; // of the first glyph
    };
    const Rect box{10, 20, 200, 100}; // 190 x 80
    const Case cases[] = {
        {ALIGN_LEFT + ALIGN_TOP, "AB", box, 11, 21},
        {ALIGN_RIGHT + ALIGN_BOTTOM, "AB", box, 200 - 1 - 32, 100 - 1 - 25},
        {ALIGN_HCENTER + ALIGN_VCENTER, "AB", box, 10 + (190 - 32) / 2, 20 + (80 - 25) / 2},
        {0x00, "AB", box, 10 + (190 - 32) / 2, 20 + (80 - 25) / 2},
        {ALIGN_LEFT, "AB", box, 11, 20 + (80 - 25) / 2},
        // Wider than the area: two lines, the block as wide as the longer.
        {ALIGN_HCENTER,
         "ABCDEFGHIJKL",
         {10, 20, 170, 100},
         10 + (160 - 144) / 2,
         20 + (80 - 50) / 2},
        // Three lines ended by newlines or the text's end, the block as wide as the longest.
        {ALIGN_HCENTER + ALIGN_VCENTER, "AB\nCDEF\nGHIJKLM", box, 10 + (190 - 112) / 2,
         20 + (80 - 75) / 2},
        // Lines broken at words: "THE QUICK" is the longest of three.
        {ALIGN_HCENTER + ALIGN_TOP, "THE QUICK BROWN FOX", {0, 0, 160, 100}, (160 - 144) / 2, 1},
    };
    for (const Case& c : cases) {
        restartLog();
        write(c.area, c.text, c.align, {1, 1});
        const std::vector<Cell> got = cells();
        ASSERT_FALSE(got.empty()) << c.text;
        EXPECT_EQ(got[0].x, c.x) << c.text << " align " << c.align;
        EXPECT_EQ(got[0].y, c.y) << c.text << " align " << c.align;
    }
}

TEST_F(Text, GlyphsAreDrawnFromTheirRowBitsAtEveryScale) {
    struct Case {
        const FontDef* font;
        char ch;
    };
    for (const Case& c :
         {Case{&Font_NotoMono16x25, 'K'}, Case{&Font_11x18, 'g'}, Case{&Symbols_24x24, '#'}}) {
        const FontDef& font = *c.font;
        const char text[] = {c.ch, '\0'};
        // Removes the previous font's glyphs. At scale 3 a 25-row glyph reaches down to row 74,
        // where its ink could be counted as the underline of a shorter one.
        LCD_Fill_Color(kNavy);
        write({0, 0, 200, 200}, text, ALIGN_LEFT + ALIGN_TOP, {}, c.font);
        // The same glyph at scale 3 from x = 200, with the cursor on character 0, so it is
        // underlined as well.
        write({200, 0, 400, 200}, text, ALIGN_LEFT + ALIGN_TOP, {}, c.font, 0, 3);
        int ink = 0;
        for (int y = 0; y < font.height; ++y) {
            for (int x = 0; x < font.width; ++x) {
                const uint16_t expected = fontBit(font, c.ch, x, y) ? kWhite : kNavy;
                ink += expected == kWhite;
                ASSERT_EQ(lcd().pixel(x, y), expected) << c.ch << " at " << x << ", " << y;
                // The nine steps walk the 3 x 3 block that one font pixel becomes, k % 3 being the
                // column and k / 3 the row. Pixel (4, 2) covers x = 212 to 214 and y = 6 to 8.
                for (int k = 0; k < 9; ++k) {
                    ASSERT_EQ(lcd().pixel(200 + 3 * x + k % 3, 3 * y + k / 3), expected)
                        << c.ch << " scaled at " << x << ", " << y;
                }
            }
        }
        // A blank glyph would pass every pixel comparison above, so some ink is required.
        EXPECT_GT(ink, 10) << c.ch;
        // The underline of the scaled glyph: one row, the width of the scaled cell.
        EXPECT_EQ(countColour(200, 3 * font.height, 400, 3 * font.height + 1, kWhite),
                  3 * font.width);
        EXPECT_EQ(countColour(200, 3 * font.height + 1, 400, 3 * font.height + 2, kWhite), 0);
    }
}

} // namespace
