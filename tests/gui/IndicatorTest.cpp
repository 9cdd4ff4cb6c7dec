// The indicator in the top-right corner: error before busy before home, its buttons registered
// with every view that draws it, and its wiring to the busy timer and the error queue.
#include "BusyTimer.h"
#include "Error.h"
#include "ErrorButton.h"
#include "GuiFixture.h"
#include "MainLoop.h"
#include "View.h"
#include "main.h"

namespace {

constexpr uint16_t kTeal = 0x0257;
constexpr uint16_t kYellow = 0xFFE0;
constexpr uint16_t kRed = 0xE000;

class BareView : public View {
public:
    void teardown() override { unregisterWidgets(); }
    void show() override {}
    Widget* registered(tWidgetId id) const { return touchMonitor.getWidget(id); }
};

class IndicatorTest : public GuiFixture {
protected:
    // Wired as start-up wires it.
    void SetUp() override {
        GuiFixture::SetUp();
        BUSYTIMER::setIndicator(ErrorButton::setBusyState);
    }

    // The fill of the indicator, beside its icon.
    uint16_t indicator() { return pixel(438, 22); }

    BareView mainView;
};

TEST_F(IndicatorTest, ErrorBeforeBusyBeforeHome) {
    ErrorButton::Draw(&mainView);
    EXPECT_NE(indicator(), kTeal) << "nothing before the buttons exist";
    ErrorButton::createButton(&mainView);
    ErrorButton::Draw(&mainView);
    EXPECT_EQ(indicator(), kTeal);

    const struct {
        const char* step;
        void (*action)();
        uint16_t shown;
        bool busy;
    } steps[] = {
        {"busy", [] { ErrorButton::setBusyState(true); }, kYellow, true},
        {"error while busy", [] { ErrorButton::setErrorState(true); }, kRed, false},
        {"busy while error", [] { ErrorButton::setBusyState(true); }, kRed, false},
        {"error cleared", [] { ErrorButton::setErrorState(false); }, kTeal, false},
        {"busy again", [] { ErrorButton::setBusyState(true); }, kYellow, true},
        {"busy over", [] { ErrorButton::setBusyState(false); }, kTeal, false},
    };
    for (const auto& s : steps) {
        s.action();
        EXPECT_EQ(indicator(), s.shown) << s.step;
        EXPECT_EQ(ErrorButton::busyState(), s.busy) << s.step;
    }
}

// Every view that draws the indicator gets home and error in its touch monitor, with the main
// view as their callback; the busy cog never reacts.
TEST_F(IndicatorTest, ButtonsJoinEveryViewThatDrawsThem) {
    ErrorButton::createButton(&mainView);
    ASSERT_NE(mainView.registered(ErrorButton::kHomeId), nullptr);
    ASSERT_NE(mainView.registered(ErrorButton::kErrorId), nullptr);
    BareView other;
    ErrorButton::Draw(&other);
    Widget* home = other.registered(ErrorButton::kHomeId);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getCallback(), &mainView);
    EXPECT_TRUE(home->isEnabled());
    ASSERT_NE(other.registered(ErrorButton::kErrorId), nullptr);
    EXPECT_FALSE(other.registered(ErrorButton::kErrorId)->isEnabled());
    EXPECT_EQ(other.registered(ErrorButton::kBusyId), nullptr);

    ErrorButton::setErrorState(true);
    EXPECT_FALSE(home->isEnabled());
    EXPECT_TRUE(other.registered(ErrorButton::kErrorId)->isEnabled());
}

TEST_F(IndicatorTest, BusyTimerShowsTheCogUntilTheNextPass) {
    ErrorButton::createButton(&mainView);
    ErrorButton::Draw(&mainView);
    BUSYTIMER::init(0.1);
    HAL_Delay(100);
    checkBusy();
    EXPECT_EQ(indicator(), kYellow);
    pass();
    EXPECT_EQ(indicator(), kTeal);
}

TEST_F(IndicatorTest, MainLoopShowsWhetherTheErrorQueueHoldsErrors) {
    ErrorButton::createButton(&mainView);
    ErrorButton::Draw(&mainView);
    Error::Signal(Error::Info(Error::CommunicationError, "FPGA not responding"));
    pass();
    EXPECT_EQ(indicator(), kRed);
    Error::clear();
    pass();
    EXPECT_EQ(indicator(), kTeal);
}

} // namespace
