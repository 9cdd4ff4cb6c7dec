#include "ChannelScreen.h"

#include "DbUtil.h"
#include "ErrorButton.h"
#include "GuiColors.h"
#include "PSChannel.h"
#include "SettingRows.h"

namespace {

constexpr int16_t kWidgetX1 = 248;
constexpr int16_t kWidgetX2 = 480;

Button::tState stateOf(long value) { return value != 0 ? Button::ON : Button::OFF; }

// The screen of each mode; 0 for the modes without one.
tScreenId modeScreen(long mode) {
    switch (mode) {
    case PSChannel::CLOCK:
        return ScreenId::ChannelClock;
    case PSChannel::PULSE:
        return ScreenId::ChannelPulse;
    case PSChannel::DPULSE:
        return ScreenId::ChannelDPulse;
    case PSChannel::UART:
        return ScreenId::ChannelUart;
    case PSChannel::BITSTREAM:
        return ScreenId::ChannelBitstream;
    case PSChannel::NUMBER:
        return ScreenId::ChannelNumber;
    case PSChannel::PWM:
        return ScreenId::ChannelPWM;
    // Takes the values without a case, PTRAIN among them; openModeScreen has dealt with that one
    // before it asks here.
    default:
        return 0;
    }
}

} // namespace

ViewChannel::ViewChannel(Screenset* screenset)
    : ScreenView(screenset), title("Channel xx"), modeLabel(ScreenRow::y(0), "Mode"),
      modeButton(kModeId, ScreenRow::area(0, kWidgetX1, kWidgetX2), "", this),
      periodicLabel(ScreenRow::y(1), "Periodic"),
      periodicToggle(kPeriodicId, ScreenRow::area(1, kWidgetX1, kWidgetX2), "Off", "On", this),
      invertLabel(ScreenRow::y(2), "Invert"),
      invertToggle(kInvertId, ScreenRow::area(2, kWidgetX1, kWidgetX2), "Off", "On", this),
      editLabel(ScreenRow::y(3), "Edit"),
      editButton(kEditId, ScreenRow::area(3, kWidgetX1, kWidgetX2), "...", this) {}

void ViewChannel::setup(long value, ScreenCallArgs args) {
    ScreenView::setup(value, std::move(args));
    // The periodic switch and the edit button are registered even while hidden, so setVisible can
    // bring them back by changing their flags alone.
    registerWidget(&modeButton);
    registerWidget(&periodicToggle);
    registerWidget(&invertToggle);
    registerWidget(&editButton);
}

void ViewChannel::show() {
    ScreenView::show();
    title.draw();
    modeLabel.draw();
    modeButton.draw();
    periodicLabel.draw();
    periodicToggle.draw();
    invertLabel.draw();
    invertToggle.draw();
    editLabel.draw();
    editButton.draw();
    ErrorButton::Draw(this);
}

void ViewChannel::setVisible(Widget& label, Widget& control, bool visible, bool redraw) {
    if (control.isHidden() != visible) {
        return;
    }
    for (Widget* widget : {&label, &control}) {
        widget->setHidden(!visible);
        widget->setEnabled(visible);
        if (!redraw) {
            continue;
        }
        if (visible) {
            widget->draw();
        } else {
            Touchscreen::ColorCache black(GuiColor::Black);
            widget->undraw();
        }
    }
}

void ViewChannel::setChannelMode(const std::string& mode, bool redraw) {
    modeButton.setText(mode, redraw);
    setVisible(periodicLabel, periodicToggle, mode != "Clock", redraw);
    setVisible(editLabel, editButton, mode != "Off", redraw);
}

// A hidden switch keeps its state, to show it right when it comes back.
void ViewChannel::setChannelPeriodic(long value, bool redraw) {
    periodicToggle.setState(stateOf(value), redraw);
}

void ViewChannel::setChannelInvert(long value, bool redraw) {
    invertToggle.setState(stateOf(value), redraw);
}

void PresenterChannel::bind() {
    auto& channelView = *static_cast<ViewChannel*>(view);
    mode = std::make_unique<MnemonicStringAdapter>(
        ParamDesc{ParamId::chanmode, {channel}},
        [&channelView](const std::string& text, bool redraw) {
            channelView.setChannelMode(text, redraw);
        });
    periodic = std::make_unique<MnemonicValueAdapter>(
        ParamDesc{ParamId::chanperiodicstate, {channel}},
        [&channelView](long value, bool redraw) { channelView.setChannelPeriodic(value, redraw); });
    invert = std::make_unique<MnemonicValueAdapter>(
        ParamDesc{ParamId::chaninvertoutputstate, {channel}},
        [&channelView](long value, bool redraw) { channelView.setChannelInvert(value, redraw); });
    channelView.setCaption("Channel " + std::to_string(channel + 1));
}

void PresenterChannel::attach() {
    forEachAdapter({mode.get(), periodic.get(), invert.get()},
                   [](Adapter& adapter) { adapter.setup(); });
}

void PresenterChannel::teardown() {
    forEachAdapter({mode.get(), periodic.get(), invert.get()},
                   [](Adapter& adapter) { adapter.teardown(); });
}

NavCmd PresenterChannel::openModeScreen() const {
    const long modeValue = DbUtil::getMnemonicParameterValue(ParamId::chanmode, {channel});
    if (modeValue == PSChannel::PTRAIN) {
        return openPulseTrainEditor(channel);
    }
    const tScreenId screen = modeScreen(modeValue);
    if (screen == 0) {
        return {};
    }
    // The mode screens show a title of their own.
    return openScreen(screen, screen,
                      callArgs("Edt Channel Clock", ParamId::selectchannel, {channel}));
}

NavCmd PresenterChannel::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                           Widget* widget) {
    if (!isRelease(tap)) {
        return {};
    }
    switch (widget->getId()) {
    case ViewChannel::kModeId:
        return mode->callEditor("Channel Mode");
    case ViewChannel::kPeriodicId:
        flipSwitch({ParamId::chanperiodicstate, {channel}});
        break;
    case ViewChannel::kInvertId:
        flipSwitch({ParamId::chaninvertoutputstate, {channel}});
        break;
    case ViewChannel::kEditId:
        return openModeScreen();
    default:
        break;
    }
    return {};
}
