#include "Fields.h"

#include "Fonts.h"
#include "ValueFormat.h"

namespace {

template <typename T> const char* defaultFormat();
template <> const char* defaultFormat<long>() { return "%d"; }
template <> const char* defaultFormat<double>() { return "%f"; }

} // namespace

CustomTextField::CustomTextField(tWidgetId id, Touchscreen::rect rect, int16_t radius,
                                 uint16_t bgColor, uint16_t textColor, uint16_t pushedColor,
                                 uint16_t disabledColor, const FontDef* font,
                                 const std::string& format, IWidgetCallback* callback)
    : CharacterField(CF_TEXT, id, rect, radius, bgColor, textColor, pushedColor, disabledColor,
                     font, format, callback) {}

void CustomTextField::setValue(const std::string& value, bool redraw) {
    setText(formatValue(format, value), redraw);
}

TextField::TextField(tWidgetId id, Touchscreen::rect rect, IWidgetCallback* callback)
    : CustomTextField(id, rect, 3, GuiColor::Black, GuiColor::White, GuiColor::Grey,
                      GuiColor::DarkGrey, &Font_NotoMono16x25, "%s", callback) {}

template <typename T>
CustomNumberField<T>::CustomNumberField(tWidgetId id, Touchscreen::rect rect, int16_t radius,
                                        uint16_t bgColor, uint16_t textColor, uint16_t pushedColor,
                                        uint16_t disabledColor, const FontDef* font,
                                        const std::string& format, IWidgetCallback* callback)
    : CharacterField(CF_NUMBER, id, rect, radius, bgColor, textColor, pushedColor, disabledColor,
                     font, format, callback) {}

template <typename T> void CustomNumberField<T>::setValue(T value, bool redraw) {
    this->setText(formatValue(this->format, value, defaultFormat<T>()), redraw);
}

template <typename T>
NumberField<T>::NumberField(tWidgetId id, Touchscreen::rect rect, IWidgetCallback* callback)
    : CustomNumberField<T>(id, rect, 3, GuiColor::Black, GuiColor::White, GuiColor::Grey,
                           GuiColor::DarkGrey, &Font_NotoMono16x25, defaultFormat<T>(), callback) {}

template class CustomNumberField<long>;
template class CustomNumberField<double>;
template class NumberField<long>;
template class NumberField<double>;
