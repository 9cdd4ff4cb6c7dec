#include "FullScreens.h"

#include "DbUtil.h"
#include "Lcd.h"
#include "ScreenParts.h"

namespace {
// The panel itself, so that a caption centres on what the user sees.
constexpr Touchscreen::rect kWholePanel{0, 0, kLcdWidth, kLcdHeight};
} // namespace

FullScreenButtonView::FullScreenButtonView(tWidgetId id, const std::string& caption)
    : RotaryEncoderSupport(this), button(id, kWholePanel, caption, this) {}

void FullScreenButtonView::setup(long value, ScreenCallArgs args) {
    View::setup(value, std::move(args));
    registerWidget(&button);
}

ViewDPMode::ViewDPMode(Screenset*)
    : FullScreenButtonView(kButtonId, "In Direct Programming Mode") {}

NavCmd ViewDPMode::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                     Widget* widget) {
    if (isRelease(tap) && widget->getId() == kButtonId) {
        DbUtil::setMnemonicParameterValue(ParamId::dpmode, 0);
    }
    return {};
}

ScreensaverView::ScreensaverView(Screenset*) : FullScreenButtonView(kButtonId, "") {}

NavCmd ScreensaverView::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                          Widget* widget) {
    if (isRelease(tap) && widget->getId() == kButtonId) {
        return EditorValue::back(0);
    }
    return {};
}
