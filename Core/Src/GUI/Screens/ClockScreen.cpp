#include "ClockScreen.h"

#include "DbUtil.h"
#include "ParseTable.h"

namespace {

constexpr long kSourceState = 10;
constexpr long kSourceGenerate = 11;
constexpr long kClock = 15;
constexpr long kClockUnit = 16;
constexpr long kActualClock = 17;
constexpr long kClockMode = 19;

using Row = SettingRow;
constexpr Row kRows[] = {
    Row::of(Row::Choice, "Mode", 90, 294, 480, kClockMode, "Clock Mode"),
    Row::real("Frequency", 91, 92, 294, 414, kClock, kClockUnit, "Clock Frequency"),
    Row::real("Actual Frequency", 93, 94, 294, 414, kActualClock, kClockUnit, "").displayOnly(),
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
    ParseTable::sourclockact.setUnitOut(DbUtil::getMnemonicParameterMnemonic(kClockUnit));
    rows.bind(*static_cast<ViewClock*>(view), 0);
    DbUtil::addObservers({kSourceState, kSourceGenerate}, this);
}

void PresenterClock::teardown() {
    rows.teardown();
    DbUtil::removeObservers({kSourceState, kSourceGenerate}, this);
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
