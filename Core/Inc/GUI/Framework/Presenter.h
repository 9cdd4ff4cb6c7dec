// The presenter of a screen: it binds parameters to the view's widgets through adapters and
// decides what a touch means.
#pragma once

#include "NavCmd.h"
#include "Widget.h"

class View;

class IPresenter : public IWidgetCallback {
public:
    // The view's confirm, cancel and edit buttons.
    virtual void viewOk() = 0;
    virtual void viewCancel() = 0;
    virtual bool viewValidate() = 0;
    virtual bool viewEdit(void* item) = 0;
    virtual void setup(long value, ScreenCallArgs args) = 0;
    virtual void teardown() = 0;
    virtual void setView(View* view) = 0;
};

// Does nothing by default: a presenter without confirm, cancel or edit buttons validates
// everything.
class Presenter : public IPresenter {
public:
    NavCmd handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState,
                             Widget*) override {
        return {};
    }
    ~Presenter() override = default;
    void viewOk() override {}
    void viewCancel() override {}
    bool viewValidate() override { return true; }
    bool viewEdit(void*) override { return true; }
    void setup(long, ScreenCallArgs) override {}
    void teardown() override {}
    void setView(View* v) override { view = v; }

protected:
    View* view = nullptr; // not owned
};
