// A small screen set of the tests, built as the screen catalogue builds the instrument's: a main
// screen at the bottom (no close button, the indicator's callback, a toggle bound to the
// periodic-repetition setting), a set of two screens and two sets of one. Every view shows a
// title bar in a colour of its own and a push button, and logs what the framework does to it.
#pragma once

#include "Adapter.h"
#include "ErrorButton.h"
#include "Labels.h"
#include "NavigationView.h"
#include "RotaryEncoderSupport.h"
#include "Screen.h"
#include "ScreenMgr.h"

#include <memory>
#include <string>
#include <vector>

namespace TestScreens {

constexpr tScreenId kMain = 1;
constexpr tScreenId kFirst = 10; // first of the set of two
constexpr tScreenId kSecond = 11;
constexpr tScreenId kMiddle = 20;
constexpr tScreenId kTop = 30;

constexpr tWidgetId kButtonId = 40;
constexpr Touchscreen::rect kButtonRect{100, 100, 200, 150};
constexpr tWidgetId kPeriodicId = 86;
constexpr Touchscreen::rect kPeriodicRect{311, 51, 480, 95};
constexpr long kPeriodicParameter = 14;

// "create 10", "setup 10 7", "presenter setup 10 7", "show 10", "teardown 10", "destroy 10".
std::vector<std::string>& log();
void record(const std::string& what, tScreenId id, long value);
void record(const std::string& what, tScreenId id);
// The title bar's colour of a screen.
uint16_t colourOf(tScreenId id);

class LoggingPresenter : public ::Presenter {
public:
    explicit LoggingPresenter(tScreenId id) : id(id) {}
    void setup(long value, ScreenCallArgs) override { record("presenter setup", id, value); }

private:
    tScreenId id;
};

template <tScreenId Id> class TestPresenter : public LoggingPresenter {
public:
    TestPresenter() : LoggingPresenter(Id) {}
};

class LoggingView : public NavigationView, public RotaryEncoderSupport {
public:
    LoggingView(Screenset* set, tScreenId id);
    ~LoggingView() override;
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    void show() override;
    // The navigation buttons first, then home, then the presenter.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

    Widget* registered(tWidgetId widgetId) const { return touchMonitor.getWidget(widgetId); }
    int registeredCount() const { return touchMonitor.size(); }
    PushButton& button() { return pushButton; }

protected:
    tScreenId id;
    CaptionLabel title;
    PushButton pushButton;
};

template <tScreenId Id> class TestView : public LoggingView {
public:
    explicit TestView(Screenset* set) : LoggingView(set, Id) {}
};

class MainView : public LoggingView {
public:
    explicit MainView(Screenset* set);
    void setup(long value, ScreenCallArgs args) override;
    void show() override;
    void setPeriodic(long value, bool redraw);
    ToggleButton& periodicButton() { return periodic; }

private:
    ToggleButton periodic;
};

// Binds the toggle to the periodic-repetition setting; a tap on it writes the opposite value.
class MainPresenter : public LoggingPresenter {
public:
    MainPresenter() : LoggingPresenter(kMain) {}
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

private:
    std::unique_ptr<MnemonicValueAdapter> periodic;
};

// The screens, their sets and the manager; build() registers them and opens the main set.
struct Catalogue {
    ~Catalogue();
    void build();
    NavigationView* view(tScreenId id) const;
    LoggingView* testView(tScreenId id) const;
    tScreenId current() const { return manager.getCurrentScreen()->getId(); }

    Screenset mainSet, pairSet, middleSet, topSet;
    AppScreen<MainPresenter, MainView> main{&mainSet, kMain};
    AppScreen<TestPresenter<kFirst>, TestView<kFirst>> first{&pairSet, kFirst};
    AppScreen<TestPresenter<kSecond>, TestView<kSecond>> second{&pairSet, kSecond};
    AppScreen<TestPresenter<kMiddle>, TestView<kMiddle>> middle{&middleSet, kMiddle};
    AppScreen<TestPresenter<kTop>, TestView<kTop>> top{&topSet, kTop};
    ScreenMgr manager;
};

} // namespace TestScreens
