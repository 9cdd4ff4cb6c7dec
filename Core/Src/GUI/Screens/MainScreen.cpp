#include "MainScreen.h"

#include "DbUtil.h"
#include "DeviceIdentity.h"
#include "Error.h"
#include "ErrorButton.h"
#include "InitGui.h"

namespace {

constexpr int16_t kToggleX1 = 311;
constexpr int16_t kToggleX2 = 480;

} // namespace

ViewMain::ViewMain(Screenset* screenset)
    : NavigationView(screenset), RotaryEncoderSupport(this), title(getDeviceName()),
      stateLabel(ScreenRow::y(0), "State"),
      stateToggle(kStateId, ScreenRow::area(0, kToggleX1, kToggleX2), "Off", "On", this),
      periodicLabel(ScreenRow::y(1), "Periodic"),
      periodicToggle(kPeriodicId, ScreenRow::area(1, kToggleX1, kToggleX2), "Off", "On", this),
      channelsLabel(ScreenRow::y(2), "Channels"),
      channelsButton(kChannelsId, ScreenRow::area(2, kToggleX1, kToggleX2), "...", this),
      menuButton(kMenuId, {20, 279, 60, 319}, "(", "(", this) {
    noClose = true;
    ErrorButton::createButton(this);
}

void ViewMain::setup(long value, ScreenCallArgs args) {
    noClose = true;
    NavigationView::setup(value, std::move(args));
    registerWidget(&stateToggle);
    registerWidget(&periodicToggle);
    registerWidget(&channelsButton);
    registerWidget(&placeholderButton);
    registerWidget(&menuButton);
    // A value of -1 is neither off nor on, so the next value is passed to the toggle even when it
    // is 0.
    stateShown = -1;
    periodicShown = -1;
}

void ViewMain::show() {
    // The skip covers a single call, because the flag is cleared below whether or not anything was
    // drawn. It keeps the home screen from flashing up between the menu and the chosen screen.
    if (!skipShow) {
        NavigationView::show();
        title.draw();
        stateLabel.draw();
        periodicLabel.draw();
        channelsLabel.draw();
        stateToggle.draw();
        periodicToggle.draw();
        channelsButton.draw();
        menuButton.draw();
        closeButton.setHidden(true);
        ErrorButton::Draw(this);
    }
    skipShow = false;
}

NavCmd ViewMain::handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                                   Widget* widget) {
    NavCmd cmd = NavigationView::handleWidgetEvent(x, y, tap, widget);
    if (!cmd.isEmpty()) {
        return cmd;
    }
    if (tap == Touchscreen::TAP_RELEASE && widget->getId() == ErrorButton::kHomeId) {
        cmd.type = NAV_HOME;
        return cmd;
    }
    if (tap == Touchscreen::TAP_RELEASE && widget->getId() == ErrorButton::kErrorId) {
        DbUtil::setStringParameter(ParamId::message, Error::All());
        return openScreen(EditorScreen::Message, NavValue::NoArguments,
                          callArgs("Errors", ParamId::message, {0}));
    }
    return View::handleWidgetEvent(x, y, tap, widget);
}

// Skips values that are already shown, which avoids needless drawing. Starting from -1, a first 0
// sets the toggle to OFF and is remembered; a second 0 then returns at once. Any nonzero value
// shows as ON.
void ViewMain::setToggle(ToggleButton& toggle, long& shown, long value, bool redraw) {
    if (value == shown) {
        return;
    }
    toggle.setState(value != 0 ? Button::ON : Button::OFF, redraw);
    shown = value;
}

void ViewMain::setSourceState(long value, bool redraw) {
    setToggle(stateToggle, stateShown, value, redraw);
}

void ViewMain::setSourcePeriodic(long value, bool redraw) {
    setToggle(periodicToggle, periodicShown, value, redraw);
}

void PresenterMain::setup(long value, ScreenCallArgs) {
    ViewMain& main = mainView();
    state = std::make_unique<MnemonicValueAdapter>(
        ParamDesc{ParamId::sourstate, {0}},
        [&main](long v, bool redraw) { main.setSourceState(v, redraw); });
    periodic = std::make_unique<MnemonicValueAdapter>(
        ParamDesc{ParamId::sourperiodicstate, {0}},
        [&main](long v, bool redraw) { main.setSourcePeriodic(v, redraw); });
    if (value == navValueWithBit31(INITGUI::kMainMenuParameter)) {
        const long target = DbUtil::getMnemonicParameterValue(INITGUI::kMainMenuParameter);
        if (target >= 0) {
            main.skipNextShow();
            pendingTarget = static_cast<tScreenId>(target);
        }
    }
}

void PresenterMain::teardown() {
    forEachAdapter({state.get(), periodic.get()}, [](Adapter& adapter) { adapter.teardown(); });
}

NavCmd PresenterMain::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                        Widget* widget) {
    if (tap == Touchscreen::TAP_TICK) {
        if (pendingTarget == 0) {
            return {};
        }
        const tScreenId target = pendingTarget;
        pendingTarget = 0;
        return openScreen(target, 0);
    }
    if (!isRelease(tap)) {
        return {};
    }
    switch (widget->getId()) {
    case ViewMain::kMenuId:
        return openScreen(EditorScreen::MainMenu, INITGUI::kMainMenuParameter,
                          callArgs("Menu", INITGUI::kMainMenuParameter, {0}));
    case ViewMain::kStateId:
        flipSwitch({ParamId::sourstate, {0}});
        break;
    case ViewMain::kPeriodicId:
        flipSwitch({ParamId::sourperiodicstate, {0}});
        break;
    case ViewMain::kChannelsId:
        return openScreen(ScreenId::Channels, ParamId::EditChannel,
                          callArgs("Edit Channels", ParamId::EditChannel, {0}));
    default:
        break;
    }
    return {};
}
