#include "View.h"

#include "Editor.h"
#include "Presenter.h"

#include <utility>

NavCmd View::handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                               Widget* widget) {
    if (presenter != nullptr) {
        return presenter->handleWidgetEvent(x, y, tap, widget);
    }
    NavCmd cmd;
    cmd.value = value;
    return cmd;
}

void View::setup(long newValue, ScreenCallArgs newArgs) {
    if (EditorValue::isOpening(newValue)) {
        value = newValue;
        args = std::move(newArgs);
    }
}
