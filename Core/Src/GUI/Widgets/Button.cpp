#include "Button.h"

namespace {

constexpr int16_t kDefaultButtonSize = 44;
constexpr int16_t kMenuButtonSize = 40;

Touchscreen::rect withDefaultSize(Touchscreen::rect rect) {
    if (rect.x2 <= 0) {
        rect.x2 = static_cast<int16_t>(rect.x1 + kDefaultButtonSize);
    }
    if (rect.y2 <= 0) {
        rect.y2 = static_cast<int16_t>(rect.y1 + kDefaultButtonSize);
    }
    return rect;
}

Touchscreen::rect withMenuButtonSize(Touchscreen::rect rect) {
    if (rect.x2 < 0) {
        rect.x2 = static_cast<int16_t>(rect.x1 + kMenuButtonSize);
    }
    if (rect.y2 < 0) {
        rect.y2 = static_cast<int16_t>(rect.y1 + kMenuButtonSize);
    }
    return rect;
}

} // namespace

Button::Button(tType type, tWidgetId id, Touchscreen::rect rect, const ButtonStyle* style,
               const std::string& text, const std::string& textOn, IWidgetCallback* callback)
    : Widget(id, withDefaultSize(rect), callback), type(type), style(style), text(text),
      textOn(textOn) {}

bool Button::handleEvent(long, long, Touchscreen::tTapState tap) {
    switch (tap) {
    case Touchscreen::TAP_PRESS:
        if (!pressed) {
            drawPushed();
        }
        pressed = true;
        break;
    case Touchscreen::TAP_RELEASE:
        pressed = false;
        if (type == BT_TOGGLE) {
            state = state == ON ? OFF : ON;
        }
        redrawLater();
        break;
    case Touchscreen::TAP_LONGRELEASE:
        pressed = false;
        if (type == BT_PUSH) {
            redrawLater();
        }
        break;
    default:
        break;
    }
    return false;
}

void Button::draw() {
    if (!isEnabled()) {
        drawFilled(style->disabledColor);
    } else if (isSelected()) {
        drawPushed();
    } else {
        drawFilled(state == ON ? style->colorOn : style->color);
    }
}

void Button::drawPushed() { drawFilled(state == ON ? style->pushedColorOn : style->pushedColor); }

void Button::drawFilled(uint16_t fill) {
    drawn();
    if (isHidden()) {
        return;
    }
    const std::string& caption = type == BT_TOGGLE && state == ON ? textOn : text;
    drawTextBox(rect, style->radius, fill, style->textColor, style->font, caption.c_str(),
                ALIGN_HCENTER + ALIGN_VCENTER, -1);
}

void Button::setText(const std::string& caption, bool redraw) {
    text = caption;
    if (redraw) {
        draw();
    }
}

void Button::setState(tState newState, bool redraw) {
    state = newState;
    if (redraw) {
        draw();
    }
}

MenuButton::MenuButton(tWidgetId id, Touchscreen::rect rect, const std::string& text,
                       const std::string& textOn, IWidgetCallback* callback)
    : CustomPushButton(id, withMenuButtonSize(rect), &MenubuttonStyle, text, textOn, callback) {}
