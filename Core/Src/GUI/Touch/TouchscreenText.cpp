// Texts in an area: the lines a text breaks into, their placement by the alignment, and their
// glyphs, alone or in a box drawn around them.
#include "Fonts.h"
#include "Lcd.h"
#include "Touchscreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The longest line a text can have: the panel's width in the narrowest font's glyphs.
constexpr int kMaxLineLength = 64;
// The most lines a text can show: the panel's height in the lowest font's lines.
constexpr int kMaxLines = 18;

// One line of a text laid out in columns: its characters from the start, and where the next line
// begins.
struct Line {
    const char* start;
    int length;
    const char* next;
    bool wraps; // the text goes on in the next line without a newline
};

bool isBreak(char ch) { return ch == '\0' || ch == '\n'; }

// Lines break at a newline and, when the text is wider than the columns, after the last word
// that keeps the line within them; a word longer than a whole line breaks where the line ends.
// The spaces or the newline at a break are not drawn.
Line nextLine(const char* text, int columns) {
    int length = 0;
    while (!isBreak(text[length]) && length < columns) {
        ++length;
    }
    if (isBreak(text[length])) {
        return {text, length, text[length] == '\n' ? text + length + 1 : text + length, false};
    }
    int fitting = length;
    while (fitting > 0 && text[fitting] != ' ') {
        --fitting;
    }
    int drawn = fitting;
    while (drawn > 0 && text[drawn - 1] == ' ') {
        --drawn;
    }
    if (drawn == 0) {
        return {text, length, text + length, true}; // no word ends within the line
    }
    const char* next = text + fitting;
    while (*next == ' ') {
        ++next;
    }
    return {text, drawn, next, true};
}

bool hasGlyph(const FontDef& font, char ch) {
    const int index = static_cast<unsigned char>(ch) - 32;
    return index >= 0 && index < font.glyphCount;
}

// The characters of a line that the font can draw, at most limit of them.
int glyphsOf(const FontDef& font, const char* start, int length, int limit) {
    int glyphs = 0;
    for (int i = 0; i < length && glyphs < limit; ++i) {
        glyphs += hasGlyph(font, start[i]) ? 1 : 0;
    }
    return glyphs;
}

// The start of a block of size within [from, to) by the alignment code of that axis.
int place(unsigned code, unsigned first, unsigned last, int from, int to, int offset, int size) {
    int start;
    if (code == first) {
        start = from + offset;
    } else if (code == last) {
        start = to - offset - size;
    } else {
        start = from + (std::abs(to - from) - size) / 2;
    }
    return std::max(start, from);
}

struct PlacedLine {
    const char* start;
    int16_t length; // characters of the text
    int16_t glyphs; // of them drawn
    int16_t x;
    int16_t y;
};

// The lines of a text in an area as they are drawn: each line's glyph cells lie from (x, y),
// advance wide and lineHeight high each.
struct TextLayout {
    PlacedLine lines[kMaxLines];
    int count = 0;
    int advance = 0;
    int lineHeight = 0;

    LcdArea cellsOf(int i) const {
        const PlacedLine& line = lines[i];
        return {line.x, line.y, static_cast<int16_t>(line.x + advance * line.glyphs),
                static_cast<int16_t>(line.y + lineHeight)};
    }
};

void addLine(TextLayout& layout, const char* start, int length, int glyphs, int x, int y) {
    if (layout.count < kMaxLines && y < kLcdHeight) {
        layout.lines[layout.count++] = {start, static_cast<int16_t>(length),
                                        static_cast<int16_t>(glyphs), static_cast<int16_t>(x),
                                        static_cast<int16_t>(y)};
    }
}

// The source characters that hold the first glyphs of a line.
int charactersOf(const FontDef& font, const char* start, int length, int glyphs) {
    int i = 0;
    for (int counted = 0; i < length && counted < glyphs; ++i) {
        counted += hasGlyph(font, start[i]) ? 1 : 0;
    }
    return i;
}

// A text that fits the area's width in one line is placed as one line. A last glyph that would
// reach the area's right edge goes to a line of its own below, where the area is high enough.
// No line holds more glyphs than the panel's width can show.
void layOutOneLine(TextLayout& layout, const FontDef& font, Touchscreen::rect area,
                   const char* text, unsigned short align, Touchscreen::point offset, int width,
                   int height) {
    const int length = static_cast<int>(std::strlen(text));
    const int x = place(align & 0x0Fu, ALIGN_LEFT, ALIGN_RIGHT, area.x1, area.x2, offset.x,
                        font.width * length);
    const int y =
        place(align & 0xF0u, ALIGN_TOP, ALIGN_BOTTOM, area.y1, area.y2, offset.y, font.height);
    const int fitting = std::min((width - 1) / layout.advance, kMaxLineLength - 1);
    const int glyphs = glyphsOf(font, text, length, fitting);
    addLine(layout, text, length, glyphs, x, y);
    int rest = charactersOf(font, text, length, glyphs);
    if (rest < length && text[rest] == ' ') {
        ++rest;
    }
    const int restGlyphs = glyphsOf(font, text + rest, length - rest, fitting);
    if (restGlyphs > 0 && 2 * layout.lineHeight < height) {
        addLine(layout, text + rest, length - rest, restGlyphs, x, y + layout.lineHeight);
    }
}

// A longer text, or one with newlines, in lines broken at words. A line that a wrap starts is
// laid out only while it ends above the area's bottom; a newline always starts its line.
void layOutLines(TextLayout& layout, const FontDef& font, Touchscreen::rect area, const char* text,
                 unsigned short align, Touchscreen::point offset, int columns, int height) {
    int lines = 0;
    int longest = 0;
    for (const char* p = text; lines == 0 || *p != '\0'; ++lines) {
        const Line line = nextLine(p, columns);
        longest = std::max(longest, line.length);
        p = line.next;
    }
    const int x = place(align & 0x0Fu, ALIGN_LEFT, ALIGN_RIGHT, area.x1, area.x2, offset.x,
                        font.width * longest);
    int y = place(align & 0xF0u, ALIGN_TOP, ALIGN_BOTTOM, area.y1, area.y2, offset.y,
                  font.height * lines);
    const int bottom = y + height;
    bool wrapped = false;
    const char* p = text;
    do {
        const Line line = nextLine(p, columns);
        if (wrapped && y + layout.lineHeight >= bottom) {
            return;
        }
        addLine(layout, line.start, line.length,
                glyphsOf(font, line.start, line.length, kMaxLineLength - 1), x, y);
        wrapped = line.wraps;
        y += layout.lineHeight;
        p = line.next;
    } while (*p != '\0');
}

// False when nothing can be drawn: no font, or an area narrower than one glyph.
bool layOut(TextLayout& layout, const FontDef* font, Touchscreen::rect area, const char* text,
            unsigned short align, Touchscreen::point offset, short scale) {
    if (font == nullptr || text == nullptr || font->width <= 0) {
        return false;
    }
    const int width = std::abs(area.x2 - area.x1);
    const int height = std::abs(area.y2 - area.y1);
    layout.advance = font->width * std::max<int>(scale, 1);
    layout.lineHeight = font->height * std::max<int>(scale, 1);
    // A glyph fits while it ends left of the area's right edge.
    const int columns = std::min((width - 1) / layout.advance, kMaxLineLength - 1);
    if (columns <= 0) {
        return false;
    }
    if (std::strchr(text, '\n') == nullptr &&
        static_cast<int>(std::strlen(text)) <= width / font->width) {
        layOutOneLine(layout, *font, area, text, align, offset, width, height);
    } else {
        layOutLines(layout, *font, area, text, align, offset, columns, height);
    }
    return true;
}

// The glyphs of every line; the glyph with the index cursor, counted over all lines, is
// underlined.
void drawLines(const TextLayout& layout, const FontDef& font, uint16_t fg, uint16_t bg, short scale,
               short cursor) {
    int drawn = 0;
    for (int i = 0; i < layout.count; ++i) {
        const PlacedLine& line = layout.lines[i];
        char glyphs[kMaxLineLength];
        int count = 0;
        for (int k = 0; k < line.length && count < line.glyphs; ++k) {
            if (hasGlyph(font, line.start[k])) {
                glyphs[count++] = line.start[k];
            }
        }
        glyphs[count] = '\0';
        // One pixel wider than the glyphs, so that nothing wraps inside the line.
        LCD_WriteString(static_cast<uint16_t>(line.x), static_cast<uint16_t>(line.y),
                        static_cast<uint16_t>(layout.advance * count + 1),
                        static_cast<uint16_t>(layout.lineHeight), glyphs, font, fg, bg, scale,
                        static_cast<int16_t>(cursor < 0 ? -1 : cursor - drawn));
        drawn += count;
    }
}

} // namespace

void Touchscreen::writeString(rect area, const char* text, unsigned short align, point offset,
                              short scale, short cursor) {
    TextLayout layout;
    if (layOut(layout, m_pFont, area, text, align, offset, scale)) {
        drawLines(layout, *m_pFont, static_cast<uint16_t>(m_color),
                  static_cast<uint16_t>(m_bgcolor), scale, cursor);
    }
}

void Touchscreen::drawTextBox(rect area, uint16_t radius, uint16_t fill, const char* text,
                              unsigned short align, point offset, short cursor) {
    TextLayout layout;
    const bool hasText = layOut(layout, m_pFont, area, text, align, offset, 1);
    LcdArea holes[kMaxLines];
    for (int i = 0; i < layout.count; ++i) {
        holes[i] = layout.cellsOf(i);
    }
    LCD_DrawBox({area.x1, area.y1, area.x2, area.y2}, radius, fill,
                static_cast<uint16_t>(m_bgcolor), holes, static_cast<uint8_t>(layout.count));
    if (hasText) {
        drawLines(layout, *m_pFont, static_cast<uint16_t>(m_color), fill, 1, cursor);
    }
}
