#include "NavigationView.h"

#include "GuiColors.h"

namespace {

constexpr int16_t kTop = 279;
constexpr int16_t kBottom = 319;
constexpr Touchscreen::rect kCloseRect{20, kTop, 60, kBottom};
constexpr Touchscreen::rect kFirstRect{120, kTop, 160, kBottom};
constexpr Touchscreen::rect kSecondRect{220, kTop, 260, kBottom};

} // namespace

NavigationView::NavigationView(Screenset* screenset)
    : screenset(screenset), closeButton(kCloseId, kCloseRect, "!", "!", this),
      prevButton(kPrevId, kFirstRect, "$", "$", this),
      nextButton(kNextId, kSecondRect, "%", "%", this) {}

void NavigationView::setup(long value, ScreenCallArgs args) {
    View::setup(value, std::move(args));
    if (hasPrev()) {
        registerWidget(&prevButton);
        nextButton.setRect(kSecondRect);
    } else {
        nextButton.setRect(kFirstRect);
    }
    if (hasNext()) {
        registerWidget(&nextButton);
    }
    if (!noClose) {
        registerWidget(&closeButton);
    }
}

void NavigationView::show() {
    Touchscreen::setBackgroundColor(GuiColor::Black);
    Touchscreen::fill();
    if (hasPrev()) {
        prevButton.draw();
    }
    if (hasNext()) {
        nextButton.draw();
    }
    if (!noClose) {
        closeButton.draw();
    }
}

NavCmd NavigationView::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                         Widget* widget) {
    NavCmd cmd;
    if (tap != Touchscreen::TAP_RELEASE || widget == nullptr) {
        return cmd;
    }
    switch (widget->getId()) {
    case kNextId:
        cmd.type = NAV_NEXT;
        cmd.value = value;
        cmd.args = args;
        break;
    case kPrevId:
        cmd.type = NAV_PREV;
        cmd.value = navValueWithBit31(value);
        cmd.args = args;
        break;
    case kCloseId:
        cmd.type = NAV_BACK;
        break;
    default:
        break;
    }
    return cmd;
}
