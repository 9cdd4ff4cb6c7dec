// The FT6336 driver on the controller model: start-up, coordinates, contact states, and what
// an absent controller and failing reads leave of touch.
#include "FT6336.h"
#include "TouchFixture.h"
#include "TouchPanel.h"
#include "main.h"

namespace {

using sim::kMillisecond;
using sim::TouchAction;
using T = Touchscreen;

constexpr const char* kInitialized = "FT6336 touch IC initialized";
constexpr const char* kCannotInitialize = "Cannot initialize FT6336 touch IC";
// The driver appends the register's number, so a search for this beginning counts the failures of
// all registers.
constexpr const char* kReadError = "Error reading FT6336 register";

class TouchDriver : public TouchFixture {
protected:
    bool initWithRotation(long rotation) {
        return FT6336::init(&hi2c1, TOUCH_RESET_GPIO_Port, TOUCH_RESET_Pin, rotation);
    }
};

TEST_F(TouchDriver, StartReleasesTheControllerFromResetAndFindsIt) {
    // The HAL takes the 7-bit address shifted left by one, so 0x70 stands for 0x38 on the bus.
    EXPECT_NE(HAL_I2C_IsDeviceReady(&hi2c1, 0x70, 1, 10), HAL_OK) << "held in reset";
    const uint32_t start = HAL_GetTick();
    tp_init();
    EXPECT_GE(HAL_GetTick() - start, 50u);
    EXPECT_EQ(consoleCount(kInitialized), 1u);
    EXPECT_EQ(consoleCount(kCannotInitialize), 0u);
    EXPECT_EQ(controller().registerReads(), 0u) << "nothing is read before a report";
}

TEST_F(TouchDriver, RawPointMapsToTheScreenByRotation) {
    struct Case {
        long rotation;
        int touchX, touchY; // where the finger is; the panel reads it as raw
        unsigned long x, y;
    };
    // Screen (430, 100) is raw (100, 50); screen (80, 300) is raw (300, 400), whose coordinate
    // registers also carry the contact event flag; screen (-20, 100), beyond the panel's edge,
    // is raw (100, 500), which maps outside the screen.
    const std::vector<Case> cases = {
        {3, 430, 100, 430, 100},          {0, 430, 100, 100, 50}, {1, 430, 100, 50, 100},
        {2, 430, 100, 220, 430},          {7, 430, 100, 100, 50}, {3, 80, 300, 80, 300},
        {3, -20, 100, 4294967276UL, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        SCOPED_TRACE(c.touchX);
        ASSERT_TRUE(initWithRotation(c.rotation));
        board().touch({{TouchAction::Press, c.touchX, c.touchY}});
        // Leaves the controller time to report the touch before the main loop's pass asks for it.
        HAL_Delay(25);
        unsigned long x = 0;
        unsigned long y = 0;
        EXPECT_EQ(T::tapDetect(&x, &y), T::TAP_PRESS);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        board().touch({{TouchAction::Release}});
        HAL_Delay(5);
        EXPECT_EQ(T::tapDetect(&x, &y), T::TAP_RELEASE);
        // The release lasts one pass; this second pass brings the machine back to TAP_NONE, where
        // the next case has to start.
        EXPECT_EQ(T::tapDetect(&x, &y), T::TAP_NONE);
    }
}

TEST_F(TouchDriver, ContactStateFollowsTheNumberOfTouchPoints) {
    tp_init();
    struct Case {
        const char* name;
        sim::TouchStep step;
        FT6336::tFT6336State state;
        uint8_t count;
    };
    // The rows are one continuous sequence, as each state depends on the count before it. A
    // changed count gives FT_DOWN, even when it drops from 2 to 1, and an unchanged one gives
    // FT_CONTACT. A count of zero gives FT_UP once and FT_IDLE after that.
    const std::vector<Case> cases = {
        {"finger down", {TouchAction::Press, 430, 100}, FT6336::FT_DOWN, 1},
        {"held", {TouchAction::Move, 430, 100}, FT6336::FT_CONTACT, 1},
        {"second finger", {TouchAction::Move, 430, 100, 0, 2}, FT6336::FT_DOWN, 2},
        {"both held", {TouchAction::Move, 430, 100, 0, 2}, FT6336::FT_CONTACT, 2},
        {"second finger lifted", {TouchAction::Move, 430, 100, 0, 1}, FT6336::FT_DOWN, 1},
        {"lifted", {TouchAction::Release}, FT6336::FT_UP, 0},
        {"nothing", {TouchAction::Release}, FT6336::FT_IDLE, 0},
    };
    for (const Case& c : cases) {
        board().touch({c.step});
        HAL_Delay(11);
        unsigned long x = 0;
        unsigned long y = 0;
        FT6336::tFT6336State state = FT6336::FT_IDLE;
        EXPECT_EQ(FT6336::get_touch1_position(x, y, state), c.count) << c.name;
        EXPECT_EQ(state, c.state) << c.name;
        // x and y start at 0 in every round, so the last two rows also require the driver to hand
        // out the last point after the finger has gone.
        EXPECT_EQ(x, 100u) << c.name;
        EXPECT_EQ(y, 50u) << c.name;
    }
}

TEST_F(TouchDriver, ReadErrorIsRecoveredInTheMainLoopAndTheNextReportIsReadAgain) {
    tp_init();
    const uint64_t resets = controller().resets();
    controller().failReads(1);
    board().touch(sim::tapGesture(430, 100, 150 * kMillisecond));
    // No pass of the main loop runs during this wait, so whatever happens here happens in
    // interrupts.
    HAL_Delay(40);
    EXPECT_GE(controller().reports(), 4u);
    EXPECT_EQ(controller().registerReads(), 0u) << "interrupts only note the reports";

    unsigned long x = 0;
    unsigned long y = 0;
    const uint32_t start = HAL_GetTick();
    EXPECT_EQ(T::tapDetect(&x, &y), T::TAP_NONE) << "nothing is taken from a failed read";
    EXPECT_GE(HAL_GetTick() - start, 50u) << "the reset's wait, in the main loop";
    EXPECT_EQ(consoleCount(std::string(kReadError) + " 0x3"), 1u);
    // The line above counts the failure at register 3; the same total without a register number
    // rules out failures at others.
    EXPECT_EQ(consoleCount(kReadError), 1u) << "a failed read ends at its first register";
    EXPECT_EQ(controller().resets(), resets + 1);

    // The empty gesture adds no touch: the finger of the 150 ms tap is still down after the 40 ms
    // wait and the reset's 50 ms. The rest of that tap must appear as a press and a release, too
    // short for a hold.
    const std::vector<TapSample> samples = sampleTaps({}, 150);
    const std::vector<TapRun> seen = runs(samples);
    EXPECT_EQ(sequence(seen),
              (std::vector<T::tTapState>{T::TAP_PRESS, T::TAP_RELEASE, T::TAP_NONE}));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(samples[seen[0].firstSample].x, 430u);
    EXPECT_EQ(samples[seen[0].firstSample].y, 100u);
}

// A failed read says nothing about the finger: it neither lifts it (a tap the user never
// finished) nor puts it down again.
TEST_F(TouchDriver, ReadErrorDuringAHoldIsNoRelease) {
    tp_init();
    const std::vector<TapRun> seen =
        runs(sampleTaps(sim::tapGesture(200, 100, 500 * kMillisecond), 600,
                        [this, failed = false](uint32_t ms) mutable {
                            if (ms >= 300 && !failed) {
                                controller().failReads(1);
                                failed = true;
                            }
                        }));
    EXPECT_EQ(consoleCount(kReadError), 1u);
    // A failed read taken for a lift would show here as an early release followed by a second
    // press.
    EXPECT_EQ(sequence(seen),
              (std::vector<T::tTapState>{T::TAP_PRESS, T::TAP_HOLD, T::TAP_RELEASE, T::TAP_NONE}));
}

class AbsentTouchDriver : public TouchDriver {
protected:
    void editBoard(sim::BoardConfig& config) override { config.touchAbsent = true; }
};

TEST_F(AbsentTouchDriver, StartReportsItAndTouchStaysOffForTheRun) {
    EXPECT_FALSE(initWithRotation(3));
    EXPECT_EQ(consoleCount(kCannotInitialize), 2u) << "after the reset, and at the probe";
    EXPECT_EQ(consoleCount(kInitialized), 0u);
    // No report stands behind this edge, and the driver must not start reading because of it.
    FT6336handleIrq(); // a stray edge on the line
    const std::vector<TapSample> samples =
        sampleTaps(sim::tapGesture(200, 100, 150 * kMillisecond), 200);
    // The passes before a first press make no run, so an empty list means that no touch was seen
    // at all.
    EXPECT_TRUE(runs(samples).empty());
    EXPECT_EQ(consoleCount(kReadError), 0u) << "an absent controller is never read";
}

} // namespace
