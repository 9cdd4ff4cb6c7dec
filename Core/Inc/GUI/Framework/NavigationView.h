// A view with the close, previous and next buttons along the bottom edge: previous and next
// browse the screens of the view's set, close leaves the set.
#pragma once

#include "Button.h"
#include "Screen.h"
#include "View.h"

class NavigationView : public View {
public:
    explicit NavigationView(Screenset* screenset);

    // Previous, next and close on TAP_RELEASE only; an empty command for every other widget.
    // Previous and next hand on the value and arguments the screen was opened with, so that the
    // screen beside it shows the same instance whatever returned to this one last.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    // Places and registers the buttons that apply: previous after the first screen of the set
    // (next then moves right of it), next before the last, close unless noClose.
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override { unregisterWidgets(); }
    // A black screen with the buttons that setup registered.
    void show() override;

    static constexpr tWidgetId kPrevId = 1;
    static constexpr tWidgetId kNextId = 2;
    static constexpr tWidgetId kCloseId = 5;

protected:
    bool hasPrev() const { return screenset->index > 0; }
    bool hasNext() const { return screenset->index < screenset->size() - 1; }

    Screenset* screenset;
    MenuButton closeButton;
    MenuButton prevButton;
    MenuButton nextButton;
    bool noClose = false;
};
