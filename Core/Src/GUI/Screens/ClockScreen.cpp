#include "ClockScreen.h"

#include "DbUtil.h"
#include "ParseTable.h"
#include "SettingPages.h"

const SettingsLayout& ViewClock::Layout = SettingPages::Clock;

ViewClock::ViewClock(Screenset* screenset)
    : SettingsView(screenset, Layout.title, Layout), RotaryEncoderSupport(this) {}

void ViewClock::setup(long value, ScreenCallArgs args) {
    SettingsView::setup(value, std::move(args));
    registerWidget(&placeholderButton);
}

PresenterClock::~PresenterClock() { teardown(); }

void PresenterClock::setup(long, ScreenCallArgs) {
    ParseTable::sourclockact.setUnitOut(
        DbUtil::getMnemonicParameterMnemonic(ParamId::sourclockunit));
    rows.bind(*static_cast<ViewClock*>(view), 0);
    DbUtil::addObservers({ParamId::sourstate, ParamId::sourgenerate}, this);
}

void PresenterClock::teardown() {
    rows.teardown();
    DbUtil::removeObservers({ParamId::sourstate, ParamId::sourgenerate}, this);
}

void PresenterClock::parameterChanged(const Parameter*) {
    if (SettingRowBinding* actual = rows.row(ViewClock::kActualRow)) {
        actual->refresh();
    }
}

NavCmd PresenterClock::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                         Widget* widget) {
    return isRelease(tap) ? rows.act(*widget) : NavCmd{};
}
