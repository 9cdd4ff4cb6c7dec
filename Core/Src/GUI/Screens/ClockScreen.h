// The clock screen: the sample clock's mode, the requested frequency and the frequency the last
// pattern actually runs at.
#pragma once

#include "Parameter.h"
#include "RotaryEncoderSupport.h"
#include "SettingsView.h"

class ViewClock : public SettingsView, public RotaryEncoderSupport {
public:
    static const SettingsLayout& Layout;
    static constexpr size_t kActualRow = 2;

    explicit ViewClock(Screenset* screenset);
    void setup(long value, ScreenCallArgs args) override;
};

// The actual frequency is shown in the unit chosen for the requested one, beside that unit's
// text, and follows every generation pass.
class PresenterClock : public Presenter, public ParameterObserver {
public:
    ~PresenterClock() override;
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    void parameterChanged(const Parameter* parameter) override;

private:
    SettingBindings rows;
};
