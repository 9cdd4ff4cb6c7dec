#include "TriggerScreen.h"

#include "DbUtil.h"
#include "ErrorButton.h"
#include "GuiColors.h"

namespace {

constexpr int16_t kButtonX1 = 166;
constexpr int16_t kButtonX2 = 414;

Touchscreen::rect buttonArea(int row) { return ScreenRow::area(row, kButtonX1, kButtonX2); }

} // namespace

// The edge and the user trigger share the third row; at most one of them is shown.
ViewTrigger::ViewTrigger(Screenset* screenset)
    : ScreenView(screenset), RotaryEncoderSupport(this), title("Trigger"),
      stopLabel(ScreenRow::y(0), "Stop"), stopButton(kStopId, buttonArea(0), "Execute", this),
      sourceLabel(ScreenRow::y(1), "Source"), sourceButton(kSourceId, buttonArea(1), "", this),
      edgeLabel(ScreenRow::y(2), "Edge"), edgeButton(kEdgeId, buttonArea(2), "", this),
      userTriggerLabel(ScreenRow::y(2), "Trigger"),
      userTriggerButton(kUserTriggerId, buttonArea(2), "Execute", this),
      armLabel(ScreenRow::y(3), "Arm"), armButton(kArmId, buttonArea(3), "Execute", this) {
    // The arm row belongs to all three groups, so it stays available whichever of them is
    // selected. With "Bus" it is the only one, and the third row stays empty.
    externalRows.add({&edgeLabel, &edgeButton, &armLabel, &armButton});
    userRows.add({&userTriggerLabel, &userTriggerButton, &armLabel, &armButton});
    busRows.add({&armLabel, &armButton});
    // These names are compared with the text the source adapter delivers, so they have to match
    // the parameter's wording exactly.
    sourceRows.add(&externalRows, "External");
    sourceRows.add(&userRows, "User");
    sourceRows.add(&busRows, "Bus");
}

void ViewTrigger::setup(long value, ScreenCallArgs args) {
    ScreenView::setup(value, std::move(args));
    // All buttons are registered whatever the source is, so a change of source needs no new
    // registration.
    for (Widget* widget :
         std::initializer_list<Widget*>{&stopButton, &sourceButton, &edgeButton, &userTriggerButton,
                                        &armButton, &placeholderButton}) {
        registerWidget(widget);
    }
}

void ViewTrigger::show() {
    ScreenView::show();
    {
        // The rows that go out of sight are painted over in the background colour.
        Touchscreen::ColorCache black(GuiColor::Black);
        // Selection starts from a state with all groups hidden, then shows the group of the last
        // source received.
        sourceRows.hideAll();
        sourceRows.setActive(true);
        sourceRows.selectByName(sourceShown);
    }
    title.draw();
    // Only the fixed rows are drawn here; those that depend on the source are left to the
    // selection above.
    stopLabel.draw();
    stopButton.draw();
    sourceLabel.draw();
    sourceButton.draw();
    ErrorButton::Draw(this);
}

void ViewTrigger::setTriggerSource(const std::string& source, bool redraw) {
    sourceButton.setText(source, redraw);
    // Stored even without a redraw, because a later show selects the group from it.
    sourceShown = source;
    if (redraw) {
        Touchscreen::ColorCache black(GuiColor::Black);
        sourceRows.selectByName(source);
    }
}

void ViewTrigger::setTriggerEdge(const std::string& edge, bool redraw) {
    edgeButton.setText(edge, redraw);
}

void PresenterTrigger::setup(long, ScreenCallArgs) {
    auto* trigger = static_cast<ViewTrigger*>(view);
    source = std::make_unique<MnemonicStringAdapter>(
        ParamDesc{ParamId::triggersource, {0}}, [trigger](const std::string& text, bool redraw) {
            trigger->setTriggerSource(text, redraw);
        });
    edge = std::make_unique<MnemonicStringAdapter>(
        ParamDesc{ParamId::triggeredge, {0}},
        [trigger](const std::string& text, bool redraw) { trigger->setTriggerEdge(text, redraw); });
}

void PresenterTrigger::teardown() {
    forEachAdapter({source.get(), edge.get()}, [](Adapter& adapter) { adapter.teardown(); });
}

NavCmd PresenterTrigger::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                           Widget* widget) {
    if (!isRelease(tap)) {
        return {};
    }
    switch (widget->getId()) {
    case ViewTrigger::kStopId:
        DbUtil::setEventParameter(ParamId::sourstop);
        break;
    case ViewTrigger::kSourceId:
        return source->callEditor("Trigger Source");
    case ViewTrigger::kEdgeId:
        return edge->callEditor("Trigger Edge");
    case ViewTrigger::kUserTriggerId:
        DbUtil::setEventParameter(ParamId::usertrigger);
        break;
    case ViewTrigger::kArmId:
        DbUtil::setEventParameter(ParamId::armtrigger);
        break;
    default:
        break;
    }
    return {};
}
