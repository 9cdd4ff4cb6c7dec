#include "Labels.h"

#include "Fonts.h"

namespace {

constexpr int16_t kDefaultLabelHeight = 26;

Touchscreen::rect withLabelHeight(Touchscreen::rect rect) {
    if (rect.y2 <= 0) {
        rect.y2 = static_cast<int16_t>(rect.y1 + kDefaultLabelHeight);
    }
    return rect;
}

} // namespace

CustomLabel::CustomLabel(Touchscreen::rect rect, int16_t radius, uint16_t bgColor,
                         uint16_t textColor, const FontDef* font, const std::string& text)
    : CharacterField(CF_LABEL, 0, withLabelHeight(rect), radius, bgColor, textColor,
                     backgroundOrDefault(bgColor), backgroundOrDefault(bgColor), font, "",
                     nullptr) {
    this->text = text;
}

Label::Label(Touchscreen::rect rect, const std::string& text)
    : CustomLabel(rect, 3, GuiColor::Black, GuiColor::White, &Font_11x18, text) {}
