// Placement of a text in an area: the text block's size by its lines, then its start by the
// alignment.
#include "Fonts.h"
#include "Lcd.h"
#include "Touchscreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct TextBlock {
    int lines;
    int longest; // characters
};

// Lines and the longest line of text laid out in columns. A text without a newline wraps into
// as many lines as it needs and counts as long as it is. With newlines, every line ended by one
// counts, plus the lines it wraps into; the part after the last newline is not measured.
TextBlock measure(const char* text, int columns) {
    const int length = static_cast<int>(std::strlen(text));
    if (std::strchr(text, '\n') == nullptr) {
        return {std::max(1, (length + columns - 1) / columns), length};
    }
    TextBlock block{1, 0};
    int lineLength = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '\n') {
            ++lineLength;
            continue;
        }
        block.lines += 1 + (lineLength > columns ? lineLength / columns : 0);
        block.longest = std::max(block.longest, lineLength);
        lineLength = 0;
    }
    if (block.longest == 0) {
        block.longest = length;
    }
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

void Touchscreen::writeString(rect area, const char* text, unsigned short align, point offset,
                              short scale, short cursor) {
    if (m_pFont == nullptr || text == nullptr || m_pFont->width <= 0) {
        return;
    }
    const FontDef& font = *m_pFont;
    const int width = std::abs(area.x2 - area.x1);
    const int height = std::abs(area.y2 - area.y1);
    const int columns = width / font.width;
    if (columns == 0) {
        return;
    }
    const TextBlock block = measure(text, columns);
    const int x = place(align & 0x0Fu, ALIGN_LEFT, ALIGN_RIGHT, area.x1, area.x2, offset.x,
                        font.width * block.longest);
    const int y = place(align & 0xF0u, ALIGN_TOP, ALIGN_BOTTOM, area.y1, area.y2, offset.y,
                        font.height * block.lines);
    LCD_WriteString(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                    static_cast<uint16_t>(width), static_cast<uint16_t>(height), text, font,
                    static_cast<uint16_t>(m_color), static_cast<uint16_t>(m_bgcolor), scale,
                    cursor);
}
