// The screens of the channel modes: each shows the settings of its mode for one channel, one
// row per setting, and opens the setting's editor on a tap. The double-pulse and UART screens
// are sets of two joined by the previous and next buttons.
#pragma once

#include "ChannelPresenter.h"
#include "SettingPages.h"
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

using ViewChannelClock = ChannelModeViewOf<SettingPages::ChannelClock>;
using PresenterChannelClock = ChannelModePresenterOf<SettingPages::ChannelClock>;
using ViewChannelPulse = ChannelModeViewOf<SettingPages::ChannelPulse>;
using PresenterChannelPulse = ChannelModePresenterOf<SettingPages::ChannelPulse>;
using ViewChannelDPulse = ChannelModeViewOf<SettingPages::ChannelDPulse>;
using PresenterChannelDPulse = ChannelModePresenterOf<SettingPages::ChannelDPulse>;
using ViewChannelDPulse2 = ChannelModeViewOf<SettingPages::ChannelDPulse2>;
using PresenterChannelDPulse2 = ChannelModePresenterOf<SettingPages::ChannelDPulse2>;
using ViewChannelUart = ChannelModeViewOf<SettingPages::ChannelUart>;
using PresenterChannelUart = ChannelModePresenterOf<SettingPages::ChannelUart>;
using ViewChannelUart2 = ChannelModeViewOf<SettingPages::ChannelUart2>;
using PresenterChannelUart2 = ChannelModePresenterOf<SettingPages::ChannelUart2>;
using ViewChannelBitstream = ChannelModeViewOf<SettingPages::ChannelBitstream>;
using PresenterChannelBitstream = ChannelModePresenterOf<SettingPages::ChannelBitstream>;
using ViewChannelNumber = ChannelModeViewOf<SettingPages::ChannelNumber>;
using PresenterChannelNumber = ChannelModePresenterOf<SettingPages::ChannelNumber>;
using ViewChannelPulseTrain = ChannelModeViewOf<SettingPages::ChannelPulseTrain>;
using PresenterChannelPulseTrain = ChannelModePresenterOf<SettingPages::ChannelPulseTrain>;
using ViewChannelPWM = ChannelModeViewOf<SettingPages::ChannelPWM>;
using PresenterChannelPWM = ChannelModePresenterOf<SettingPages::ChannelPWM>;
