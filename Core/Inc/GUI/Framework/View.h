// The view of a screen: it owns and draws its widgets, is their callback, and turns touches into
// calls on its presenter.
#pragma once

#include "NavCmd.h"
#include "TouchMonitor.h"
#include "Widget.h"

class Presenter;

class View : public IWidgetCallback {
public:
    // Forwards to the presenter; without one, an empty command carrying the view's value.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    ~View() override = default;
    // An opening value (> 0, bit 30 clear) is kept with a copy of args; a return from the
    // screen above (a value <= 0, or one with bit 30 after a close) leaves both as they were.
    virtual void setup(long value, ScreenCallArgs args);
    virtual void teardown() = 0;
    virtual void show() = 0;

    // One touch evaluation of this view's widgets.
    NavCmd start() { return touchMonitor.start(); }
    void registerWidget(Widget* widget) { touchMonitor.registerWidget(widget); }
    void unregisterWidgets() { touchMonitor.clear(); }

    void setPresenter(Presenter* p) { presenter = p; }
    Presenter* getPresenter() const { return presenter; }
    long getValue() const { return value; }
    const ScreenCallArgs& getArgs() const { return args; }

protected:
    View() = default;

    Presenter* presenter = nullptr; // not owned
    TouchMonitor touchMonitor;
    long value = 0;
    ScreenCallArgs args;
};
