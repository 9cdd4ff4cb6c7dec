// A rounded box with one text: the base of labels, text fields and number fields.
#pragma once

#include "GuiColors.h"
#include "Widget.h"

#include <cstdint>
#include <string>

struct FontDef;

class CharacterField : public Widget {
public:
    // Sets the alignment of the text: centred, right-aligned or left-aligned.
    enum tType : uint8_t { CF_TEXT = 0, CF_NUMBER = 1, CF_LABEL = 2 };

    // Draws pressed on TAP_PRESS and normally again on a release; never consumes the event.
    bool handleEvent(long x, long y, Touchscreen::tTapState tap) override;
    void draw() override;
    void undraw() override;
    void drawPushed();

    void setText(const std::string& text, bool redraw);
    const std::string& getText() const { return text; }
    // The fill when enabled and not selected; drawn at the next draw.
    void setColor(uint16_t color) { bgColor = color; }
    // The index of the character drawn underlined, -1 for none; a number field counts from its
    // right end.
    void setCursor(int16_t index) { cursor = index; }
    int16_t getCursor() const { return cursor; }
    void setFormat(const std::string& printfFormat) { format = printfFormat; }
    const std::string& getFormat() const { return format; }

    // Characters of the text of a number field; what fits into the width for the others.
    int getMaxNumChars() const;
    // Pixels: an automatic-width label counts one glyph more than its text, a number field half
    // a glyph more.
    int getWidth() const;

protected:
    // An x2 <= 0 becomes x1 + 200 (labels keep theirs: a negative x2 means automatic width), a
    // y2 <= 0 becomes y1 + 44. Radius -1 becomes 3, the colour markers 0x5555 give a black
    // background and white text, and no font gives Font_11x18 for labels, Font_NotoMono16x25
    // for fields.
    CharacterField(tType type, tWidgetId id, Touchscreen::rect rect, int16_t radius,
                   uint16_t bgColor, uint16_t textColor, uint16_t pushedColor,
                   uint16_t disabledColor, const FontDef* font, std::string format,
                   IWidgetCallback* callback);

    tType type;
    int16_t radius;
    uint16_t bgColor;
    uint16_t pushedColor;
    uint16_t disabledColor;
    uint16_t textColor;
    const FontDef* font;
    std::string text;
    bool pressed = false;
    int16_t cursor = -1;
    // The printf format of text and number fields, with which they render their values.
    std::string format;

private:
    // The area drawn: an automatic-width label is as wide as its text and half a glyph.
    Touchscreen::rect drawnRect() const;
    bool isAutoWidth() const { return type == CF_LABEL && rect.x2 < 0; }
    void drawFilled(uint16_t fill);
};

// The marker of a default colour in the constructors of fields and labels.
constexpr uint16_t kDefaultColorMarker = 0x5555;
constexpr uint16_t backgroundOrDefault(uint16_t color) {
    return color == kDefaultColorMarker ? GuiColor::Black : color;
}
