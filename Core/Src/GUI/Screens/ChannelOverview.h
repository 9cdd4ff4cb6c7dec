// The channel overview: two screens of one set, listing channels 1 to 4 and 5 to 8 with their
// modes. A tap on a channel opens the channel screen.
#pragma once

#include "Button.h"
#include "Parameter.h"
#include "Presenter.h"
#include "ScreenParts.h"

#include <array>
#include <memory>

// The four channels from First on (0-based).
template <unsigned long First> class ViewChannelOverview : public ScreenView {
public:
    static constexpr unsigned long kRows = 4;
    // Channel k's button; k counts from 0 over all eight channels.
    static constexpr tWidgetId buttonId(unsigned long channel) {
        return static_cast<tWidgetId>(44 + channel);
    }

    explicit ViewChannelOverview(Screenset* screenset);

    void setup(long value, ScreenCallArgs args) override;
    void show() override;

    // The caption of a channel's button; channels outside this screen are ignored.
    void setButtonText(unsigned long channel, const std::string& text, bool redraw);

private:
    TitleBar title;
    std::array<std::unique_ptr<RowLabel>, kRows> labels;
    std::array<std::unique_ptr<PushButton>, kRows> buttons;
};

// Shows each channel's mode, also when a mode changes while the screen is shown.
template <unsigned long First>
class PresenterChannelOverview : public Presenter, public ParameterObserver {
public:
    ~PresenterChannelOverview() override;
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    void parameterChanged(const Parameter* parameter) override;

private:
    void showModes(bool redraw);
};

using ViewChannels = ViewChannelOverview<0>;
using ViewChannels2 = ViewChannelOverview<4>;
using PresenterChannels = PresenterChannelOverview<0>;
using PresenterChannels2 = PresenterChannelOverview<4>;

extern template class ViewChannelOverview<0>;
extern template class ViewChannelOverview<4>;
extern template class PresenterChannelOverview<0>;
extern template class PresenterChannelOverview<4>;
