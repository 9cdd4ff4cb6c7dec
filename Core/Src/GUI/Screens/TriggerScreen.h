// The trigger screen: stop, the trigger source, and the rows that belong to the source (edge
// and arm for an external trigger, the user trigger and arm for the user, arm for the bus).
#pragma once

#include "Adapter.h"
#include "Button.h"
#include "Presenter.h"
#include "RotaryEncoderSupport.h"
#include "ScreenParts.h"
#include "WidgetSet.h"

#include <memory>
#include <string>

class ViewTrigger : public ScreenView, public RotaryEncoderSupport {
public:
    static constexpr tWidgetId kStopId = 89;
    static constexpr tWidgetId kSourceId = 95;
    static constexpr tWidgetId kEdgeId = 96;
    static constexpr tWidgetId kUserTriggerId = 97;
    static constexpr tWidgetId kArmId = 98;

    explicit ViewTrigger(Screenset* screenset);

    void setup(long value, ScreenCallArgs args) override;
    void show() override;

    // The source's display text; drawn, with the rows of the source, when redraw is set.
    void setTriggerSource(const std::string& source, bool redraw);
    void setTriggerEdge(const std::string& edge, bool redraw);

private:
    TitleBar title;
    RowLabel stopLabel;
    PushButton stopButton;
    RowLabel sourceLabel;
    PushButton sourceButton;
    RowLabel edgeLabel;
    PushButton edgeButton;
    RowLabel userTriggerLabel;
    PushButton userTriggerButton;
    RowLabel armLabel;
    PushButton armButton;
    WidgetSet externalRows;
    WidgetSet userRows;
    WidgetSet busRows;
    RadioWidgetSets sourceRows;
    std::string sourceShown;
};

class PresenterTrigger : public Presenter {
public:
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

private:
    std::unique_ptr<MnemonicStringAdapter> source;
    std::unique_ptr<MnemonicStringAdapter> edge;
};
