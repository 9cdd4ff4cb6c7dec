#include "SystemScreens.h"

#include "DbUtil.h"

namespace {

constexpr int16_t kWidgetX1 = 348;

} // namespace

ViewScreen::ViewScreen(Screenset* screenset)
    : ScreenView(screenset), RotaryEncoderSupport(this), title("Screen", TitleBar::Automatic),
      stateLabel(ScreenRow::y(0), "Screensaver"),
      state(kStateId, ScreenRow::area(0, kWidgetX1, 480), "Off", "On", this),
      timeLabel(ScreenRow::y(1), "-Time"), time(kTimeId, ScreenRow::area(1, kWidgetX1, 436), this),
      unit({438, ScreenRow::y(1), 480, 128}, "") {}

// The unit is a plain text and stays unregistered; only the widgets that take part in input are
// listed here.
void ViewScreen::setup(long value, ScreenCallArgs args) {
    ScreenView::setup(value, std::move(args));
    registerWidget(&state);
    registerWidget(&time);
    registerWidget(&placeholderButton);
}

void ViewScreen::show() {
    ScreenView::show();
    title.draw();
    stateLabel.draw();
    state.draw();
    timeLabel.draw();
    time.draw();
    unit.draw();
}

void ViewScreen::setScreenSaverState(long value, bool redraw) {
    // Any value other than zero counts as on.
    state.setState(value != 0 ? Button::ON : Button::OFF, redraw);
}

void ViewScreen::setScreenSaverTime(double hours, bool redraw) { time.setValue(hours, redraw); }

void ViewScreen::setScreenSaverTimeUnit(const std::string& text, bool redraw) {
    unit.setText(text, redraw);
}

void PresenterScreen::setup(long, ScreenCallArgs) {
    auto* screen = static_cast<ViewScreen*>(view);
    state = std::make_unique<MnemonicValueAdapter>(
        ParamDesc{ParamId::screensaverstate, {0}},
        [screen](long value, bool redraw) { screen->setScreenSaverState(value, redraw); });
    time = std::make_unique<DoubleAdapter>(
        ParamDesc{ParamId::screensavertime, {0}}, ParamDesc{ParamId::screensavertimeunit, {0}},
        [screen](double value, bool redraw) { screen->setScreenSaverTime(value, redraw); },
        [screen](const std::string& format, bool) { screen->setScreenSaverTimeFormat(format); });
    unit = std::make_unique<MnemonicStringAdapter>(ParamDesc{ParamId::screensavertimeunit, {0}},
                                                   [screen](const std::string& text, bool redraw) {
                                                       screen->setScreenSaverTimeUnit(text, redraw);
                                                   });
}

void PresenterScreen::teardown() {
    // The adapters are torn down but not freed here; the next setup replaces them.
    forEachAdapter({state.get(), time.get(), unit.get()},
                   [](Adapter& adapter) { adapter.teardown(); });
}

NavCmd PresenterScreen::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                          Widget* widget) {
    if (!isRelease(tap)) {
        return {};
    }
    if (widget->getId() == ViewScreen::kStateId) {
        flipSwitch({ParamId::screensaverstate, {0}});
    } else if (widget->getId() == ViewScreen::kTimeId) {
        return time->callEditor("Screensaver Time");
    }
    return {};
}

ViewSaveRecall::ViewSaveRecall(Screenset* screenset)
    : ScreenView(screenset), RotaryEncoderSupport(this), title("Save/Recall", TitleBar::Automatic),
      save(kSaveId, ScreenRow::area(0, 0, 480), "Save", this),
      recall(kRecallId, ScreenRow::area(1, 0, 480), "Recall", this),
      preset(kPresetId, ScreenRow::area(2, 0, 480), "Preset", this),
      outcome({0, ScreenRow::y(3), 480, static_cast<int16_t>(ScreenRow::y(3) + 26)}, "") {}

void ViewSaveRecall::setup(long value, ScreenCallArgs args) {
    ScreenView::setup(value, std::move(args));
    registerWidget(&save);
    registerWidget(&recall);
    registerWidget(&preset);
    registerWidget(&placeholderButton);
}

void ViewSaveRecall::show() {
    ScreenView::show();
    title.draw();
    save.draw();
    recall.draw();
    preset.draw();
    outcome.draw();
}

void ViewSaveRecall::showOutcome(const std::string& text) { outcome.setText(text, true); }

void ViewSaveRecall::askForPreset(bool asking) {
    if (asking) {
        preset.select();
    } else {
        preset.deselect();
    }
    preset.setText(asking ? "Confirm Preset" : "Preset", true);
}

// The update functions of the event parameters do the work; the preset's sends the GUI home.
NavCmd PresenterSaveRecall::handleWidgetEvent(unsigned long, unsigned long,
                                              Touchscreen::tTapState tap, Widget* widget) {
    if (!isRelease(tap)) {
        return {};
    }
    auto& screen = *static_cast<ViewSaveRecall*>(view);
    const tWidgetId id = widget->getId();
    if (presetAsked && id != ViewSaveRecall::kPresetId) {
        presetAsked = false;
        screen.askForPreset(false);
    }
    switch (id) {
    case ViewSaveRecall::kSaveId:
        saveOrRecall(ParamId::save, "Settings saved", "Settings not saved: see the error list");
        break;
    case ViewSaveRecall::kRecallId:
        saveOrRecall(ParamId::recall, "Settings recalled",
                     "Settings not recalled: see the error list");
        break;
    case ViewSaveRecall::kPresetId:
        if (presetAsked) {
            DbUtil::setEventParameter(ParamId::preset);
            break;
        }
        presetAsked = true;
        screen.askForPreset(true);
        screen.showOutcome("Every setting back to its default?");
        break;
    default:
        break;
    }
    return {};
}

void PresenterSaveRecall::saveOrRecall(long event, const char* done, const char* failed) {
    const bool succeeded = DbUtil::setEventParameter(event);
    static_cast<ViewSaveRecall*>(view)->showOutcome(succeeded ? done : failed);
}
