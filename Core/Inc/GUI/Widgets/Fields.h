// Text and number fields: touchable character fields that render their value with a printf
// format (the adapters hand them the parameter's own display format).
#pragma once

#include "CharacterField.h"

#include <string>

// Centred text.
class CustomTextField : public CharacterField {
public:
    // Radius -1 becomes 3, the colour markers 0x5555 give black background and white text, no
    // font gives Font_NotoMono16x25.
    CustomTextField(tWidgetId id, Touchscreen::rect rect, int16_t radius, uint16_t bgColor,
                    uint16_t textColor, uint16_t pushedColor, uint16_t disabledColor,
                    const FontDef* font, const std::string& format, IWidgetCallback* callback);

    // The value rendered with the format ("%s" unless replaced).
    void setValue(const std::string& value, bool redraw);
};

// White Font_NotoMono16x25 text on black, grey while pressed, dark grey when disabled.
class TextField : public CustomTextField {
public:
    TextField(tWidgetId id, Touchscreen::rect rect, IWidgetCallback* callback);
};

// A right-aligned number; the cursor counts from the right end.
template <typename T> class CustomNumberField : public CharacterField {
public:
    CustomNumberField(tWidgetId id, Touchscreen::rect rect, int16_t radius, uint16_t bgColor,
                      uint16_t textColor, uint16_t pushedColor, uint16_t disabledColor,
                      const FontDef* font, const std::string& format, IWidgetCallback* callback);

    // The value rendered with the format; a format that does not fit T renders with the
    // default one ("%d" or "%f").
    void setValue(T value, bool redraw);
};

// White Font_NotoMono16x25 digits on black, grey while pressed, dark grey when disabled,
// format "%d" or "%f".
template <typename T> class NumberField : public CustomNumberField<T> {
public:
    NumberField(tWidgetId id, Touchscreen::rect rect, IWidgetCallback* callback);
};

extern template class CustomNumberField<long>;
extern template class CustomNumberField<double>;
extern template class NumberField<long>;
extern template class NumberField<double>;
