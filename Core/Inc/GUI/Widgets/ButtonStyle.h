// The looks of buttons: fills for released and pressed, off and on, and disabled; text colour
// and font.
#pragma once

#include <cstdint>

struct FontDef;

struct ButtonStyle {
    int16_t radius;
    uint16_t color;   // released, off
    uint16_t colorOn; // released, on
    uint16_t textColor;
    uint16_t pushedColorOn; // pressed, on
    uint16_t pushedColor;   // pressed, off
    uint16_t disabledColor;
    uint16_t pad;
    const FontDef* font;
};

extern const ButtonStyle PushButtonStyle;
extern const ButtonStyle Togglebuttonstyle;
extern const ButtonStyle KeyButtonStyle;
extern const ButtonStyle MenubuttonStyle;
// The small text buttons of the pulse diagram.
extern const ButtonStyle ButtonInfoStyle;
// The icon buttons of the pulse-train editor.
extern const ButtonStyle PulseTrainEditButtonStyle;
