// The touch-sensitive widgets of one view, and the once-per-pass evaluation that offers the
// current tap to them. Also the one-slot forced navigation by which code outside the GUI (and
// the screensaver time-out) asks the screen manager for a screen change.
#pragma once

#include "NavCmd.h"
#include "Widget.h"

class TouchMonitor {
public:
    static constexpr int maxwidgets = 40;

    // Appends widget unless its id is 0 or already registered. The widget registered earlier
    // under the same id, if any (it stays registered); otherwise nullptr.
    Widget* registerWidget(Widget* widget);
    // The registered widget with that id, or nullptr.
    Widget* getWidget(tWidgetId id) const;
    void clear() { m_nextWidgetIdx = 0; }
    int size() const { return m_nextWidgetIdx; }

    // One evaluation pass: a forced command if one is stored (the widgets are then not
    // evaluated), else the first non-empty answer of the widgets in registration order, else an
    // empty command.
    NavCmd start();

    // Stores a copy of cmd for the next pass, replacing a command stored before.
    static void forceNavigate(const NavCmd& cmd);
    // Switches the backlight off once the screensaver time-out has passed, and then asks for
    // the screensaver screen.
    static void checkScreensaverTimeout();

private:
    Widget* m_widgets[maxwidgets] = {};
    int m_nextWidgetIdx = 0;

    static NavCmd m_forceNavigate;
};
