// The screens of the channel modes: each shows the settings of its mode for one channel, one
// row per setting, and opens the setting's editor on a tap. The double-pulse and UART screens
// are sets of two joined by the previous and next buttons.
#pragma once

#include "ChannelPresenter.h"
#include "SettingsView.h"

#include <string>

// The title reads "Channel n" and the mode's suffix.
class ChannelModeView : public SettingsView {
public:
    ChannelModeView(Screenset* screenset, const SettingsLayout& layout)
        : SettingsView(screenset, std::string("Channel xx") + layout.title, layout) {}
};

class ChannelModePresenter : public ChannelPresenter {
public:
    explicit ChannelModePresenter(const SettingsLayout& layout) : layout(layout) {}

    void teardown() override { rows.teardown(); }
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

protected:
    void bind() override;
    void attach() override { rows.attach(); }

private:
    const SettingsLayout& layout;
    SettingBindings rows;
};

// A mode screen's view and presenter classes, one pair per layout.
template <const SettingsLayout& Layout> class ChannelModeViewOf : public ChannelModeView {
public:
    explicit ChannelModeViewOf(Screenset* screenset) : ChannelModeView(screenset, Layout) {}
};
template <const SettingsLayout& Layout> class ChannelModePresenterOf : public ChannelModePresenter {
public:
    ChannelModePresenterOf() : ChannelModePresenter(Layout) {}
};

namespace ChannelModes {
extern const SettingsLayout Clock;
extern const SettingsLayout Pulse;
extern const SettingsLayout DPulse;
extern const SettingsLayout DPulse2;
extern const SettingsLayout Uart;
extern const SettingsLayout Uart2;
extern const SettingsLayout Bitstream;
extern const SettingsLayout Number;
extern const SettingsLayout PulseTrain;
extern const SettingsLayout PWM;
} // namespace ChannelModes

using ViewChannelClock = ChannelModeViewOf<ChannelModes::Clock>;
using PresenterChannelClock = ChannelModePresenterOf<ChannelModes::Clock>;
using ViewChannelPulse = ChannelModeViewOf<ChannelModes::Pulse>;
using PresenterChannelPulse = ChannelModePresenterOf<ChannelModes::Pulse>;
using ViewChannelDPulse = ChannelModeViewOf<ChannelModes::DPulse>;
using PresenterChannelDPulse = ChannelModePresenterOf<ChannelModes::DPulse>;
using ViewChannelDPulse2 = ChannelModeViewOf<ChannelModes::DPulse2>;
using PresenterChannelDPulse2 = ChannelModePresenterOf<ChannelModes::DPulse2>;
using ViewChannelUart = ChannelModeViewOf<ChannelModes::Uart>;
using PresenterChannelUart = ChannelModePresenterOf<ChannelModes::Uart>;
using ViewChannelUart2 = ChannelModeViewOf<ChannelModes::Uart2>;
using PresenterChannelUart2 = ChannelModePresenterOf<ChannelModes::Uart2>;
using ViewChannelBitstream = ChannelModeViewOf<ChannelModes::Bitstream>;
using PresenterChannelBitstream = ChannelModePresenterOf<ChannelModes::Bitstream>;
using ViewChannelNumber = ChannelModeViewOf<ChannelModes::Number>;
using PresenterChannelNumber = ChannelModePresenterOf<ChannelModes::Number>;
using ViewChannelPulseTrain = ChannelModeViewOf<ChannelModes::PulseTrain>;
using PresenterChannelPulseTrain = ChannelModePresenterOf<ChannelModes::PulseTrain>;
using ViewChannelPWM = ChannelModeViewOf<ChannelModes::PWM>;
using PresenterChannelPWM = ChannelModePresenterOf<ChannelModes::PWM>;
