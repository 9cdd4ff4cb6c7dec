#include "ChannelModeScreens.h"

void ChannelModePresenter::bind() {
    auto& modeView = *static_cast<ChannelModeView*>(view);
    rows.bind(modeView, channel);
    // channel counts from 0 and the suffix brings its own space: channel 0 with the Clock layout
    // gives "Channel 1 Clock".
    modeView.setCaption("Channel " + std::to_string(channel + 1) + layout.title);
}

NavCmd ChannelModePresenter::handleWidgetEvent(unsigned long, unsigned long,
                                               Touchscreen::tTapState tap, Widget* widget) {
    return isRelease(tap) ? rows.act(*widget) : NavCmd{};
}
