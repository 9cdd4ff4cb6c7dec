// The screen settings (the screensaver and its time-out) and the save, recall and preset
// buttons. Neither screen shows the indicator.
#pragma once

#include "Adapter.h"
#include "Button.h"
#include "Fields.h"
#include "Presenter.h"
#include "RotaryEncoderSupport.h"
#include "ScreenParts.h"

#include <memory>
#include <string>

class ViewScreen : public ScreenView, public RotaryEncoderSupport {
public:
    static constexpr tWidgetId kStateId = 84;
    static constexpr tWidgetId kTimeId = 85;

    explicit ViewScreen(Screenset* screenset);

    void setup(long value, ScreenCallArgs args) override;
    void show() override;

    void setScreenSaverState(long value, bool redraw);
    void setScreenSaverTime(double hours, bool redraw);
    // Drawn with the next value.
    void setScreenSaverTimeFormat(const std::string& format) { time.setFormat(format); }
    void setScreenSaverTimeUnit(const std::string& unit, bool redraw);

private:
    TitleBar title;
    RowLabel stateLabel;
    ToggleButton state;
    RowLabel timeLabel;
    NumberField<double> time;
    Label unit;
};

class PresenterScreen : public Presenter {
public:
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

private:
    std::unique_ptr<MnemonicValueAdapter> state;
    std::unique_ptr<DoubleAdapter> time;
    std::unique_ptr<MnemonicStringAdapter> unit;
};

// Save and recall the settings, or preset them to their defaults; without confirmation.
// Save, recall and the factory preset, with a line below the buttons that tells what the last
// tap did. The preset asks first: its first tap turns it into a confirm button.
class ViewSaveRecall : public ScreenView, public RotaryEncoderSupport {
public:
    static constexpr tWidgetId kSaveId = 81;
    static constexpr tWidgetId kRecallId = 82;
    static constexpr tWidgetId kPresetId = 83;

    explicit ViewSaveRecall(Screenset* screenset);

    void setup(long value, ScreenCallArgs args) override;
    void show() override;

    // The outcome of the last action, drawn at once.
    void showOutcome(const std::string& text);
    // The preset button as the confirm of a pending preset, or back as it was.
    void askForPreset(bool asking);

private:
    TitleBar title;
    PushButton save;
    PushButton recall;
    PushButton preset;
    Label outcome;
};

class PresenterSaveRecall : public Presenter {
public:
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

private:
    void saveOrRecall(long event, const char* done, const char* failed);

    bool presetAsked = false;
};
