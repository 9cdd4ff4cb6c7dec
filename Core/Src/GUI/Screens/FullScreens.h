// The screens the system opens over the whole panel: direct programming mode, whose one button
// ends it, and the screensaver, which leaves the last picture on the dark panel and returns to
// the screen before on a tap.
#pragma once

#include "Button.h"
#include "Presenter.h"
#include "RotaryEncoderSupport.h"
#include "Screen.h"
#include "View.h"

#include <string>

// One button over the whole panel (drawing stops at the panel's edge).
class FullScreenButtonView : public View, public RotaryEncoderSupport {
public:
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override { unregisterWidgets(); }

protected:
    FullScreenButtonView(tWidgetId id, const std::string& caption);

    PushButton button;
};

class ViewDPMode : public FullScreenButtonView {
public:
    static constexpr tWidgetId kButtonId = 145;

    explicit ViewDPMode(Screenset*);
    // A release switches direct programming off; the mode's observer then sends the GUI home.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    void show() override { button.draw(); }
};

class PresenterDPMode : public Presenter {};

class ScreensaverView : public FullScreenButtonView {
public:
    static constexpr tWidgetId kButtonId = 23;

    explicit ScreensaverView(Screenset*);
    // A release returns to the screen before, which keeps its arguments.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    // Draws nothing: the panel keeps its picture while the backlight is off.
    void show() override { button.setHidden(true); }
};

class ScreensaverPresenter : public Presenter {};
