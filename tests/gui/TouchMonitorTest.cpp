// Registration, hit testing, the idle tick, forced navigation and the screensaver, with taps from
// the board's touch model or handed straight to the widgets.
#include "TouchMonitor.h"
#include "Button.h"
#include "GuiFixture.h"
#include "main.h"

namespace {

using Tap = Touchscreen::tTapState;

class TouchMonitorTest : public GuiFixture {
protected:
    // Evaluation passes of monitor, one per millisecond, for ms; the first non-empty command.
    NavCmd passes(uint32_t ms) {
        // Commands after the first are dropped, but the loop still runs its full time so that a
        // touch under way can finish.
        NavCmd first;
        const uint32_t start = HAL_GetTick();
        // The unsigned difference stays right when the tick counter wraps.
        while (HAL_GetTick() - start < ms) {
            NavCmd cmd = monitor.start();
            if (first.isEmpty()) {
                first = cmd;
            }
            HAL_Delay(1);
        }
        return first;
    }

    // A short tap and the passes until it is over.
    void tapAt(int x, int y) {
        // The touch lasts 100 ms of the 200, which leaves the monitor time to report the release.
        touch(x, y, 100);
        passes(200);
    }

    RecordingCallback callback;
    TouchMonitor monitor;
};

TEST_F(TouchMonitorTest, RefusesIdZeroAndKeepsTheFirstWidgetOfAnId) {
    PushButton first(7, {0, 0, 100, 100}, "a", &callback);
    PushButton sameId(7, {100, 0, 200, 100}, "b", &callback);
    PushButton noId(0, {200, 0, 300, 100}, "c", &callback);
    // Null means either registered or refused for id 0, so the return value alone does not tell
    // them apart; size() and getWidget() do. A duplicate id returns the widget that already holds
    // it.
    EXPECT_EQ(monitor.registerWidget(&first), nullptr);
    EXPECT_EQ(monitor.registerWidget(&sameId), &first);
    EXPECT_EQ(monitor.registerWidget(&noId), nullptr);
    EXPECT_EQ(monitor.size(), 1);
    EXPECT_EQ(monitor.getWidget(7), &first);
    EXPECT_EQ(monitor.getWidget(0), nullptr);

    tapAt(150, 50);
    tapAt(250, 50);
    // Idle ticks may have been recorded for the first widget meanwhile, so the check is on the
    // sender and not on an empty list.
    for (const RecordingCallback::Event& event : callback.events) {
        EXPECT_EQ(event.widget, &first) << "only the first widget is evaluated";
    }
    tapAt(50, 50);
    // The events were not cleared, so this equality also shows that the two taps elsewhere left no
    // press or release behind.
    EXPECT_EQ(callback.taps(),
              (std::vector<Tap>{Touchscreen::TAP_PRESS, Touchscreen::TAP_RELEASE}));
}

// x1 and y1 belong to the widget, x2 and y2 do not.
TEST_F(TouchMonitorTest, BorderPixelsX1InsideAndX2Outside) {
    // The button covers columns 100 to 199 and rows 50 to 89; the cases step one pixel across each
    // of its four edges.
    PushButton button(3, {100, 50, 200, 90}, "", &callback);
    const struct {
        unsigned long x, y;
        bool inside;
    } cases[] = {{100, 60, true}, {199, 60, true}, {200, 60, false}, {99, 60, false},
                 {150, 50, true}, {150, 89, true}, {150, 90, false}, {150, 49, false}};
    for (const auto& c : cases) {
        callback.events.clear();
        button.evaluateTouch(c.x, c.y, Touchscreen::TAP_RELEASE);
        EXPECT_EQ(callback.events.size(), c.inside ? 1u : 0u) << c.x << ", " << c.y;
    }

    // The same edge again by way of the touch model, where a hit gives two taps, the press and the
    // release.
    monitor.registerWidget(&button);
    callback.events.clear();
    tapAt(200, 70);
    EXPECT_TRUE(callback.taps().empty()) << "a tap on x2 misses";
    tapAt(100, 70);
    EXPECT_EQ(callback.taps().size(), 2u) << "a tap on x1 hits";
}

TEST_F(TouchMonitorTest, IdleTickReachesTheCallbackOncePerMillisecondWhileEnabled) {
    PushButton button(3, {0, 0, 10, 10}, "", &callback);
    // Starts a new millisecond, so that a tick is due at the first call. The second call falls in
    // the same millisecond and adds none; after the next delay the third call brings the count to
    // 2.
    HAL_Delay(1);
    button.evaluateTouch(0, 0, Touchscreen::TAP_NONE);
    button.evaluateTouch(0, 0, Touchscreen::TAP_NONE);
    HAL_Delay(1);
    button.evaluateTouch(0, 0, Touchscreen::TAP_NONE);
    ASSERT_EQ(callback.events.size(), 2u);
    EXPECT_EQ(callback.events[0].tap, Touchscreen::TAP_TICK);

    button.setEnabled(false);
    // A tick would be due again and (5, 5) lies inside the button, so only the disabled state can
    // hold both events back.
    HAL_Delay(1);
    button.evaluateTouch(0, 0, Touchscreen::TAP_NONE);
    button.evaluateTouch(5, 5, Touchscreen::TAP_RELEASE);
    EXPECT_EQ(callback.events.size(), 2u) << "a disabled widget gives nothing";
}

TEST_F(TouchMonitorTest, ForcedCommandWinsOverATouchAndIsReturnedOnce) {
    PushButton button(3, {0, 0, 200, 200}, "", &callback);
    callback.answer.type = NAV_NEXT;
    monitor.registerWidget(&button);

    touch(100, 100, 100);
    // Stops after 20 of the 100 ms, with the press delivered and the finger still down, so the
    // forced command meets a touch in progress.
    passes(20);
    ASSERT_EQ(callback.taps(), std::vector<Tap>{Touchscreen::TAP_PRESS});
    NavCmd first;
    first.type = NAV_OPEN;
    first.screen = 12;
    NavCmd second = first;
    second.screen = 13;
    TouchMonitor::forceNavigate(first);
    TouchMonitor::forceNavigate(second); // replaces the first
    const size_t before = callback.events.size();
    const NavCmd forced = monitor.start();
    EXPECT_EQ(forced.type, NAV_OPEN);
    EXPECT_EQ(forced.screen, 13);
    EXPECT_EQ(callback.events.size(), before) << "the button's event of that pass is lost";

    // passes() returns the first command it meets, so a forced command given out twice would show
    // up here as NAV_OPEN.
    const NavCmd afterwards = passes(200);
    EXPECT_EQ(afterwards.type, NAV_NEXT) << "the button's release comes through";
}

TEST_F(TouchMonitorTest, ScreensaverOpensAtTheLatestInTheNextPass) {
    PushButton button(3, {0, 0, 200, 200}, "", &callback);
    monitor.registerWidget(&button);
    Touchscreen::setBacklightTimeoutSeconds(1);
    // One millisecond past the timeout of 1 s, with no pass of the monitor in between.
    wait(1001);
    NavCmd cmd = monitor.start();
    // The first pass may still return nothing; the command has to come by the second.
    if (cmd.isEmpty()) {
        cmd = monitor.start();
    }
    EXPECT_EQ(cmd.type, NAV_OPEN);
    EXPECT_EQ(cmd.screen, 999);
    EXPECT_EQ(cmd.value, 0);
    EXPECT_FALSE(Touchscreen::isBacklightOn());
}

// The waking pass gives the widget nothing; the rest of the touch reaches it as usual, so that
// lifting the finger over a widget acts on it.
TEST_F(TouchMonitorTest, TouchOnADarkScreenOnlyWakesItInThatPass) {
    PushButton button(3, {0, 0, 200, 200}, "", &callback);
    monitor.registerWidget(&button);
    Touchscreen::setBacklightOff();
    touch(100, 100, 150);
    // Ends with the pass that turns the backlight on, so the check below covers nothing later. The
    // limit of 20 keeps a screen that never wakes from hanging the test.
    for (int i = 0; i < 20 && !Touchscreen::isBacklightOn(); ++i) {
        monitor.start();
        HAL_Delay(1);
    }
    ASSERT_TRUE(Touchscreen::isBacklightOn());
    EXPECT_TRUE(callback.taps().empty());
    // Outlasts the rest of the 150 ms touch, so its release is the last tap recorded.
    passes(300);
    ASSERT_FALSE(callback.taps().empty());
    EXPECT_EQ(callback.taps().back(), Touchscreen::TAP_RELEASE);
}

} // namespace
