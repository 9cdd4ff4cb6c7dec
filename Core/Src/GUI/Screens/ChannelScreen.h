// The channel screen: one channel's mode, its periodic and invert switches, and the button that
// leads to the screen of the mode.
#pragma once

#include "Adapter.h"
#include "Button.h"
#include "ChannelPresenter.h"
#include "ScreenParts.h"

#include <memory>
#include <string>

class ViewChannel : public ScreenView {
public:
    static constexpr tWidgetId kModeId = 101;
    static constexpr tWidgetId kPeriodicId = 102;
    static constexpr tWidgetId kInvertId = 103;
    static constexpr tWidgetId kEditId = 104;

    explicit ViewChannel(Screenset* screenset);

    void setup(long value, ScreenCallArgs args) override;
    void show() override;

    void setCaption(const std::string& caption) { title.setText(caption, false); }
    // The mode's display text. A clock is always periodic, so its periodic switch is hidden; a
    // channel that is off has nothing to edit. A control goes out of sight with its label; one
    // that does so while the screen is shown is painted over and no longer reacts.
    void setChannelMode(const std::string& mode, bool redraw);
    void setChannelPeriodic(long value, bool redraw);
    void setChannelInvert(long value, bool redraw);

private:
    static void setVisible(Widget& label, Widget& control, bool visible, bool redraw);

    TitleBar title;
    RowLabel modeLabel;
    PushButton modeButton;
    RowLabel periodicLabel;
    ToggleButton periodicToggle;
    RowLabel invertLabel;
    ToggleButton invertToggle;
    RowLabel editLabel;
    PushButton editButton;
};

class PresenterChannel : public ChannelPresenter {
public:
    void teardown() override;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

protected:
    void bind() override;
    void attach() override;

private:
    // The screen of the channel's mode.
    NavCmd openModeScreen() const;

    std::unique_ptr<MnemonicStringAdapter> mode;
    std::unique_ptr<MnemonicValueAdapter> periodic;
    std::unique_ptr<MnemonicValueAdapter> invert;
};
