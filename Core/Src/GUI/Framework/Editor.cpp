#include "Editor.h"

#include "Presenter.h"
#include "main.h"

bool HeldKeyRepeat::due() {
    const uint32_t now = HAL_GetTick();
    if (started && now - lastRepeat < periodMs) {
        return false;
    }
    started = true;
    lastRepeat = now;
    return true;
}

NavCmd KeyboardEditorView::handleWidgetEvent(unsigned long x, unsigned long y,
                                             Touchscreen::tTapState tap, Widget* widget) {
    if (presenter != nullptr) {
        NavCmd cmd = presenter->handleWidgetEvent(x, y, tap, widget);
        if (!cmd.isEmpty()) {
            return cmd;
        }
    }
    if (widget == nullptr || presenter == nullptr) {
        return {};
    }
    if (tap == Touchscreen::TAP_LONGPRESS && widget->getId() == kDeleteId) {
        if (deleteRepeat.due()) {
            deleteCharacter();
        }
        return {};
    }
    return tap == Touchscreen::TAP_RELEASE ? handleRelease(widget->getId()) : NavCmd{};
}
