#include "CharacterField.h"

#include "Fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int16_t kDefaultFieldWidth = 200;
constexpr int16_t kDefaultFieldHeight = 44;

Touchscreen::rect withDefaultSize(Touchscreen::rect rect, bool isLabel) {
    if (rect.x2 <= 0 && !isLabel) {
        rect.x2 = static_cast<int16_t>(rect.x1 + kDefaultFieldWidth);
    }
    if (rect.y2 <= 0) {
        rect.y2 = static_cast<int16_t>(rect.y1 + kDefaultFieldHeight);
    }
    return rect;
}

const FontDef* fontOrDefault(const FontDef* font, bool isLabel) {
    if (font != nullptr) {
        return font;
    }
    return isLabel ? &Font_11x18 : &Font_NotoMono16x25;
}

unsigned short alignmentOf(CharacterField::tType type) {
    switch (type) {
    case CharacterField::CF_NUMBER:
        return ALIGN_RIGHT;
    case CharacterField::CF_LABEL:
        return ALIGN_LEFT;
    case CharacterField::CF_TEXT:
        break;
    }
    return ALIGN_HCENTER;
}

} // namespace

CharacterField::CharacterField(tType type, tWidgetId id, Touchscreen::rect rect, int16_t radius,
                               uint16_t bgColor, uint16_t textColor, uint16_t pushedColor,
                               uint16_t disabledColor, const FontDef* font, std::string format,
                               IWidgetCallback* callback)
    : Widget(id, withDefaultSize(rect, type == CF_LABEL), callback), type(type),
      radius(radius == -1 ? 3 : radius), bgColor(backgroundOrDefault(bgColor)),
      pushedColor(pushedColor), disabledColor(disabledColor),
      textColor(textColor == kDefaultColorMarker ? GuiColor::White : textColor),
      font(fontOrDefault(font, type == CF_LABEL)), format(std::move(format)) {}

bool CharacterField::handleEvent(long, long, Touchscreen::tTapState tap) {
    if (tap == Touchscreen::TAP_PRESS) {
        if (!pressed) {
            drawPushed();
        }
        pressed = true;
    } else if (tap == Touchscreen::TAP_RELEASE || tap == Touchscreen::TAP_LONGRELEASE) {
        if (pressed) {
            redrawLater();
        }
        pressed = false;
    }
    return false;
}

void CharacterField::draw() {
    if (!isEnabled()) {
        drawFilled(disabledColor);
    } else {
        drawFilled(isSelected() ? pushedColor : bgColor);
    }
}

void CharacterField::drawPushed() { drawFilled(pushedColor); }

void CharacterField::undraw() { Touchscreen::drawFilledRectangle(drawnRect()); }

void CharacterField::drawFilled(uint16_t fill) {
    drawn();
    if (isHidden()) {
        return;
    }
    const long length = static_cast<long>(text.size());
    const long cursorIndex = type == CF_NUMBER ? length - cursor - 1 : cursor;
    drawTextBox(drawnRect(), radius, fill, textColor, font, text.c_str(), alignmentOf(type),
                static_cast<short>(std::min<long>(cursorIndex, INT16_MAX)));
}

void CharacterField::setText(const std::string& newText, bool redraw) {
    text = newText;
    if (redraw) {
        draw();
    }
}

int CharacterField::getMaxNumChars() const {
    if (type == CF_NUMBER) {
        return static_cast<int>(text.size());
    }
    if (font == nullptr || font->width <= 0) {
        return 0;
    }
    return std::abs(rect.x2 - rect.x1) / font->width;
}

int CharacterField::getWidth() const {
    const int glyphWidth = font == nullptr ? 0 : font->width;
    const int length = static_cast<int>(text.size());
    if (isAutoWidth()) {
        return glyphWidth * (length + 1);
    }
    if (type == CF_NUMBER) {
        return glyphWidth * (2 * length + 1) / 2;
    }
    return std::abs(rect.x2 - rect.x1);
}

Touchscreen::rect CharacterField::drawnRect() const {
    Touchscreen::rect area = rect;
    if (isAutoWidth()) {
        const long glyphWidth = font == nullptr ? 0 : font->width;
        const long width = glyphWidth * (2 * static_cast<long>(text.size()) + 1) / 2;
        area.x2 = static_cast<int16_t>(std::min<long>(area.x1 + width, INT16_MAX));
    }
    return area;
}
