#include "ScreenParts.h"

#include "DbUtil.h"
#include "Fonts.h"
#include "GuiColors.h"

#include <utility>

namespace {
constexpr Touchscreen::rect kFullTitle{0, 0, 434, 26};
constexpr Touchscreen::rect kAutomaticTitle{0, 0, -1, 26};
} // namespace

TitleBar::TitleBar(const std::string& text, Width width)
    : CaptionLabel(width == Full ? kFullTitle : kAutomaticTitle, 3, GuiColor::Teal, GuiColor::Black,
                   &Font_NotoMono16x25, text) {}

NavCmd ScreenView::handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                                     Widget* widget) {
    NavCmd cmd = NavigationView::handleWidgetEvent(x, y, tap, widget);
    // Navigation gets the event first, and its command wins; the general handling runs only if
    // that command is empty.
    return cmd.isEmpty() ? View::handleWidgetEvent(x, y, tap, widget) : cmd;
}

RowLabel::RowLabel(int16_t y, const std::string& text) : Label({0, y, -1, 0}, text) {}

NavCmd openScreen(tScreenId screen, long value, ScreenCallArgs args) {
    NavCmd cmd;
    cmd.type = NAV_OPEN;
    cmd.screen = screen;
    cmd.value = value;
    cmd.args = std::move(args);
    return cmd;
}

ScreenCallArgs callArgs(const std::string& text, long id, IndexVector index) {
    ScreenCallArgs args;
    args.text = text;
    args.params.push_back(ParamDesc{id, index});
    return args;
}

bool isRelease(Touchscreen::tTapState tap) {
    return tap == Touchscreen::TAP_RELEASE || tap == Touchscreen::TAP_LONGRELEASE;
}

void flipSwitch(const ParamDesc& desc) {
    // Any nonzero value counts as on: 0 becomes 1, while 1 or 2 becomes 0.
    DbUtil::setMnemonicParameterValue(desc, DbUtil::getMnemonicParameterValue(desc) != 0 ? 0 : 1);
}
