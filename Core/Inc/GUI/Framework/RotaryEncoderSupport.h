// The seam for an optional rotary encoder, which this instrument does not have. Navigation views
// that derive from it register its placeholder button, which no point can hit, so it never
// receives an event.
#pragma once

#include "Button.h"
#include "View.h"

#include <vector>

class RotaryEncoderSupport {
public:
    static constexpr tWidgetId kPlaceholderId = 19;

    explicit RotaryEncoderSupport(View* view);

    // The widgets an encoder would step through, and their redraw; nothing without an encoder.
    // Not virtual, so that a view's own setup does not hide them.
    void setup(std::vector<Widget*>) {}
    void redrawControls(Touchscreen::tTapState, Widget*) {}

protected:
    View* view;
    PushButton placeholderButton;
};
