// The main screen: the bottom of the navigation stack. It switches generation and periodic
// repetition, leads to the channel overview and to the main menu, and its view is the callback
// of the indicator buttons of every screen, so it handles the home and error icons for the
// whole GUI.
#pragma once

#include "Adapter.h"
#include "Button.h"
#include "NavigationView.h"
#include "Presenter.h"
#include "RotaryEncoderSupport.h"
#include "ScreenParts.h"

#include <memory>

class ViewMain : public NavigationView, public RotaryEncoderSupport {
public:
    static constexpr tWidgetId kStateId = 86;
    static constexpr tWidgetId kPeriodicId = 87;
    static constexpr tWidgetId kChannelsId = 100;
    static constexpr tWidgetId kMenuId = 21;

    // Creates the indicator buttons, with this view as their callback.
    explicit ViewMain(Screenset* screenset);

    // Home and error icons on TAP_RELEASE; everything else goes to the presenter.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    void setup(long value, ScreenCallArgs args) override;
    // Draws the screen unless a skip was asked for; the skip lasts one show.
    void show() override;

    // The toggles follow their setting; a value equal to the one shown last changes nothing.
    void setSourceState(long value, bool redraw);
    void setSourcePeriodic(long value, bool redraw);
    // The next show draws nothing: the screen is left again at once.
    void skipNextShow() { skipShow = true; }

private:
    static void setToggle(ToggleButton& toggle, long& shown, long value, bool redraw);

    TitleBar title;
    RowLabel stateLabel;
    ToggleButton stateToggle;
    RowLabel periodicLabel;
    ToggleButton periodicToggle;
    RowLabel channelsLabel;
    PushButton channelsButton;
    MenuButton menuButton;
    long stateShown = -1;
    long periodicShown = -1;
    bool skipShow = false;
};

class PresenterMain : public Presenter {
public:
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

private:
    ViewMain& mainView() const { return *static_cast<ViewMain*>(view); }

    std::unique_ptr<MnemonicValueAdapter> state;
    std::unique_ptr<MnemonicValueAdapter> periodic;
    tScreenId pendingTarget = 0; // the screen chosen in the main menu, opened at the next tick
};
