// Labels: character fields without id or callback, left-aligned. An x2 below 0 gives a label as
// wide as its text (and half a glyph), following the text at every draw.
#pragma once

#include "CharacterField.h"

#include <string>

class CustomLabel : public CharacterField {
public:
    // A y2 <= 0 becomes y1 + 26, radius -1 becomes 3, the colour markers 0x5555 give black
    // background and white text, no font gives Font_11x18; pressed and disabled look like the
    // background.
    CustomLabel(Touchscreen::rect rect, int16_t radius, uint16_t bgColor, uint16_t textColor,
                const FontDef* font, const std::string& text);
};

// The standard small label: white Font_11x18 text on black.
class Label : public CustomLabel {
public:
    Label(Touchscreen::rect rect, const std::string& text);
};

// The title bar of a screen.
class CaptionLabel : public CustomLabel {
public:
    using CustomLabel::CustomLabel;
};

// The body text of message screens.
class MessageField : public CustomLabel {
public:
    using CustomLabel::CustomLabel;
};
