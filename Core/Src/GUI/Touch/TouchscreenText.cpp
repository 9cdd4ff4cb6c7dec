// Placement of a text in an area: the text block's size by its lines, then its start by the
// alignment.
#include "Fonts.h"
#include "Lcd.h"
#include "Touchscreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The longest line a text can have: the panel's width in the narrowest font's glyphs.
constexpr size_t kMaxLineLength = 64;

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

struct TextBlock {
    int lines;
    int longest; // characters
};

TextBlock measure(const char* text, int columns) {
    TextBlock block{0, 0};
    const char* p = text;
    do {
        const Line line = nextLine(p, columns);
        ++block.lines;
        block.longest = std::max(block.longest, line.length);
        p = line.next;
    } while (*p != '\0');
    return block;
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

} // namespace

void Touchscreen::writeLine(rect area, const char* text, unsigned short align, point offset,
                            short scale, short cursor) {
    const FontDef& font = *m_pFont;
    const int length = static_cast<int>(std::strlen(text));
    const int x = place(align & 0x0Fu, ALIGN_LEFT, ALIGN_RIGHT, area.x1, area.x2, offset.x,
                        font.width * length);
    const int y =
        place(align & 0xF0u, ALIGN_TOP, ALIGN_BOTTOM, area.y1, area.y2, offset.y, font.height);
    LCD_WriteString(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                    static_cast<uint16_t>(std::abs(area.x2 - area.x1)),
                    static_cast<uint16_t>(std::abs(area.y2 - area.y1)), text, font,
                    static_cast<uint16_t>(m_color), static_cast<uint16_t>(m_bgcolor), scale,
                    cursor);
}

void Touchscreen::writeString(rect area, const char* text, unsigned short align, point offset,
                              short scale, short cursor) {
    if (m_pFont == nullptr || text == nullptr || m_pFont->width <= 0) {
        return;
    }
    const FontDef& font = *m_pFont;
    const int width = std::abs(area.x2 - area.x1);
    const int height = std::abs(area.y2 - area.y1);
    const int advance = font.width * std::max<int>(scale, 1);
    const int lineHeight = font.height * std::max<int>(scale, 1);
    // A glyph fits while it ends left of the area's right edge.
    const int columns = std::min<int>((width - 1) / advance, kMaxLineLength - 1);
    if (columns <= 0) {
        return;
    }
    if (std::strchr(text, '\n') == nullptr &&
        static_cast<int>(std::strlen(text)) <= width / font.width) {
        writeLine(area, text, align, offset, scale, cursor);
        return;
    }
    const TextBlock block = measure(text, columns);
    const int x = place(align & 0x0Fu, ALIGN_LEFT, ALIGN_RIGHT, area.x1, area.x2, offset.x,
                        font.width * block.longest);
    int y = place(align & 0xF0u, ALIGN_TOP, ALIGN_BOTTOM, area.y1, area.y2, offset.y,
                  font.height * block.lines);
    // A line that a wrap starts is drawn only while it ends above the area's bottom; a newline
    // always starts its line.
    const int bottom = y + height;
    int drawn = 0;
    bool wrapped = false;
    const char* p = text;
    do {
        const Line line = nextLine(p, columns);
        if (wrapped && y + lineHeight >= bottom) {
            return;
        }
        char buffer[kMaxLineLength];
        std::memcpy(buffer, line.start, static_cast<size_t>(line.length));
        buffer[line.length] = '\0';
        // As wide as the line and one pixel more, so that nothing wraps inside it.
        LCD_WriteString(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                        static_cast<uint16_t>(advance * line.length + 1),
                        static_cast<uint16_t>(lineHeight), buffer, font,
                        static_cast<uint16_t>(m_color), static_cast<uint16_t>(m_bgcolor), scale,
                        static_cast<int16_t>(cursor < 0 ? -1 : cursor - drawn));
        drawn += line.length;
        wrapped = line.wraps;
        y += lineHeight;
        p = line.next;
    } while (*p != '\0');
}
