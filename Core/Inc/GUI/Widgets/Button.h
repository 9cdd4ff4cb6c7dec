// Push and toggle buttons. A button only shows feedback (pressed, released, flipped); the view
// decides what a tap means.
#pragma once

#include "ButtonStyle.h"
#include "Widget.h"

#include <string>

class Button : public Widget {
public:
    enum tType : uint8_t { BT_PUSH = 0, BT_TOGGLE = 1 };
    enum tState : uint8_t { OFF = 0, ON = 1 };

    // Push: pressed look on TAP_PRESS, released on either release. Toggle: pressed look on
    // TAP_PRESS, flips and looks released on TAP_RELEASE, and keeps the pressed look after a
    // long press. A press is drawn once, not in every pass it lasts. Never consumes the event.
    bool handleEvent(long x, long y, Touchscreen::tTapState tap) override;
    void draw() override;
    void drawPushed();

    void setText(const std::string& caption, bool redraw);
    const std::string& getText() const { return text; }
    void setState(tState newState, bool redraw);
    tState getState() const { return state; }

protected:
    // An x2 <= 0 becomes x1 + 44, a y2 <= 0 becomes y1 + 44.
    Button(tType type, tWidgetId id, Touchscreen::rect rect, const ButtonStyle* style,
           const std::string& text, const std::string& textOn, IWidgetCallback* callback);

    tType type;
    const ButtonStyle* style;
    std::string text;
    std::string textOn; // the caption of a toggle that is on
    tState state = OFF;

private:
    bool pressed = false; // drawn pressed since the last TAP_PRESS
    void drawFilled(uint16_t fill);
};

class CustomPushButton : public Button {
public:
    CustomPushButton(tWidgetId id, Touchscreen::rect rect, const ButtonStyle* style,
                     const std::string& text, IWidgetCallback* callback)
        : CustomPushButton(id, rect, style, text, text, callback) {}
    CustomPushButton(tWidgetId id, Touchscreen::rect rect, const ButtonStyle* style,
                     const std::string& text, const std::string& textOn, IWidgetCallback* callback)
        : Button(BT_PUSH, id, rect, style, text, textOn, callback) {}
};

class PushButton : public CustomPushButton {
public:
    PushButton(tWidgetId id, Touchscreen::rect rect, const std::string& text,
               IWidgetCallback* callback)
        : CustomPushButton(id, rect, &PushButtonStyle, text, callback) {}
};

// Teal keys with white text, for the editors' keyboards.
class KeyButton : public CustomPushButton {
public:
    KeyButton(tWidgetId id, Touchscreen::rect rect, const std::string& text,
              IWidgetCallback* callback)
        : CustomPushButton(id, rect, &KeyButtonStyle, text, callback) {}
};

// The 40 x 40 teal icon buttons; a negative x2 or y2 becomes x1 or y1 + 40.
class MenuButton : public CustomPushButton {
public:
    MenuButton(tWidgetId id, Touchscreen::rect rect, const std::string& text,
               const std::string& textOn, IWidgetCallback* callback);
};

class CustomToggleButton : public Button {
public:
    CustomToggleButton(tWidgetId id, Touchscreen::rect rect, const ButtonStyle* style,
                       const std::string& textOff, const std::string& textOn,
                       IWidgetCallback* callback)
        : Button(BT_TOGGLE, id, rect, style, textOff, textOn, callback) {}
};

class ToggleButton : public CustomToggleButton {
public:
    ToggleButton(tWidgetId id, Touchscreen::rect rect, const std::string& textOff,
                 const std::string& textOn, IWidgetCallback* callback)
        : CustomToggleButton(id, rect, &Togglebuttonstyle, textOff, textOn, callback) {}
};
