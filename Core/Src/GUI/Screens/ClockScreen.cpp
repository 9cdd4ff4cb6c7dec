/*
 * Shows the clock mode, the requested frequency and a display-only actual frequency as setting
 * rows driven by a table. ViewClock builds the widgets from the layout; PresenterClock binds them
 * to parameters in setup and passes releases on to the row binding. Changes of SourceState or
 * SourceGenerate refresh just the actual frequency row, so setup adds those two observers and
 * teardown removes them.
 */
#include "ClockScreen.h"

#include "DbUtil.h"
#include "ParseTable.h"

namespace {

using Row = SettingRow;
constexpr Row kRows[] = {
    Row::of(Row::Choice, "Mode", 90, 294, 480, ParamId::ClockMode, "Clock Mode"),
    Row::real("Frequency", 91, 92, 294, 414, ParamId::Clock, ParamId::ClockUnit, "Clock Frequency"),
    Row::real("Actual Frequency", 93, 94, 294, 414, ParamId::ActualClock, ParamId::ClockUnit, "")
        .displayOnly(),
};

} // namespace

const SettingsLayout ViewClock::Layout{"Clock", kRows, std::size(kRows)};

ViewClock::ViewClock(Screenset* screenset)
    : SettingsView(screenset, Layout.title, Layout), RotaryEncoderSupport(this) {}

void ViewClock::setup(long value, ScreenCallArgs args) {
    SettingsView::setup(value, std::move(args));
    registerWidget(&placeholderButton);
}

PresenterClock::~PresenterClock() { teardown(); }

void PresenterClock::setup(long, ScreenCallArgs) {
    ParseTable::sourclockact.setUnitOut(DbUtil::getMnemonicParameterMnemonic(ParamId::ClockUnit));
    rows.bind(*static_cast<ViewClock*>(view), 0);
    DbUtil::addObservers({ParamId::SourceState, ParamId::SourceGenerate}, this);
}

// The destructor calls this too, so it has to work whether or not an earlier teardown already ran.
void PresenterClock::teardown() {
    rows.teardown();
    DbUtil::removeObservers({ParamId::SourceState, ParamId::SourceGenerate}, this);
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
