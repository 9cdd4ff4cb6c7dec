// The indicator in the top-right corner of the screens: the house (home) normally, a cog while a
// long computation runs, a warning triangle while the SCPI error queue holds errors. Its buttons
// live for the whole run; their callback is the main screen's view, so a tap on home or error in
// any view reaches it.
#pragma once

#include "Button.h"

class View;

class ErrorButton {
public:
    static const ButtonStyle HomeButtonStyle;
    static const ButtonStyle BusyButtonStyle;
    static const ButtonStyle ErrorButtonStyle;

    static constexpr tWidgetId kHomeId = 6;
    static constexpr tWidgetId kErrorId = 22;
    static constexpr tWidgetId kBusyId = 24;

    // Once, from the main screen's view, which is never destroyed: the three buttons with that
    // view as callback; home and error are registered with it.
    static void createButton(View* view);
    // Registers home and error with view (when given), then draws the indicator of the state:
    // error before busy before home. Nothing before createButton.
    static void Draw(View* view);
    // An error clears the busy state.
    static void setErrorState(bool hasErrors);
    // Ignored while the error state is set.
    static void setBusyState(bool busy);
    static bool errorState() { return m_errstate; }
    static bool busyState() { return m_busystate; }

private:
    static CustomPushButton* ErrButton;
    static CustomPushButton* BusyButton;
    static CustomPushButton* HomeButton;
    static bool m_errstate;
    static bool m_busystate;
};
