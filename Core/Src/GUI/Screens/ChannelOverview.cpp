#include "ChannelOverview.h"

#include "DbUtil.h"
#include "ErrorButton.h"

#include <string>

namespace {

constexpr int16_t kButtonX1 = 280;
constexpr int16_t kButtonX2 = 480;

} // namespace

template <unsigned long First>
ViewChannelOverview<First>::ViewChannelOverview(Screenset* screenset)
    : ScreenView(screenset), title("Channels") {
    for (unsigned long row = 0; row < kRows; ++row) {
        const int r = static_cast<int>(row);
        // Channels count from 0 inside and from 1 on the label: with First 4, row 0 reads "Channel
        // 5".
        labels[row] = std::make_unique<RowLabel>(ScreenRow::y(r),
                                                 "Channel " + std::to_string(First + row + 1));
        buttons[row] = std::make_unique<PushButton>(
            buttonId(First + row), ScreenRow::area(r, kButtonX1, kButtonX2), "x", this);
    }
}

template <unsigned long First>
void ViewChannelOverview<First>::setup(long value, ScreenCallArgs args) {
    ScreenView::setup(value, std::move(args));
    for (auto& button : buttons) {
        registerWidget(button.get());
    }
}

template <unsigned long First> void ViewChannelOverview<First>::show() {
    ScreenView::show();
    title.draw();
    for (unsigned long row = 0; row < kRows; ++row) {
        labels[row]->draw();
        buttons[row]->draw();
    }
    ErrorButton::Draw(this);
}

template <unsigned long First>
void ViewChannelOverview<First>::setButtonText(unsigned long channel, const std::string& text,
                                               bool redraw) {
    // The lower bound protects the unsigned subtraction below, which would wrap for a smaller
    // channel; with First 4, channel 4 goes to button 0.
    if (channel >= First && channel < First + kRows) {
        buttons[channel - First]->setText(text, redraw);
    }
}

template <unsigned long First> PresenterChannelOverview<First>::~PresenterChannelOverview() {
    // Ends the observation for a presenter destroyed without a teardown, so no change is reported
    // to a dead object.
    teardown();
}

template <unsigned long First> void PresenterChannelOverview<First>::setup(long, ScreenCallArgs) {
    showModes(false);
    DbUtil::addObservers({ParamId::chanmode}, this);
}

template <unsigned long First> void PresenterChannelOverview<First>::teardown() {
    DbUtil::removeObservers({ParamId::chanmode}, this);
}

template <unsigned long First>
void PresenterChannelOverview<First>::parameterChanged(const Parameter*) {
    // Which channel changed is not examined; the whole block is read again.
    showModes(true);
}

template <unsigned long First> void PresenterChannelOverview<First>::showModes(bool redraw) {
    auto* overview = static_cast<ViewChannelOverview<First>*>(view);
    for (unsigned long c = First; c < First + ViewChannelOverview<First>::kRows; ++c) {
        overview->setButtonText(c, DbUtil::getMnemonicParameterMnemonic(ParamId::chanmode, {c}),
                                redraw);
    }
}

template <unsigned long First>
NavCmd PresenterChannelOverview<First>::handleWidgetEvent(unsigned long, unsigned long,
                                                          Touchscreen::tTapState tap,
                                                          Widget* widget) {
    if (!isRelease(tap)) {
        return {};
    }
    for (unsigned long c = First; c < First + ViewChannelOverview<First>::kRows; ++c) {
        if (widget->getId() == ViewChannelOverview<First>::buttonId(c)) {
            return openScreen(ScreenId::Channel, NavValue::NoArguments,
                              callArgs("Edit Channel", ParamId::EditChannel, {c}));
        }
    }
    return {};
}

// The member bodies stand in this .cpp, so another First needs its own view and presenter lines
// here.
template class ViewChannelOverview<0>;
template class ViewChannelOverview<4>;
template class PresenterChannelOverview<0>;
template class PresenterChannelOverview<4>;
