#include "Clock.h"
#include "FirmwareFixture.h"
#include "main.h"

namespace {

TEST(TimeBase, SecondsToTimerClocksTruncatesTowardZero) {
    struct Case {
        double seconds;
        int64_t clocks;
    };
    for (Case c : {Case{0.1, 8400000}, Case{1.0, 84000000}, Case{0.0, 0}, Case{1e-9, 0},
                   Case{-0.5, -42000000}, Case{60.0, 5040000000}}) {
        EXPECT_EQ(clockSecondsToTimerClocks(c.seconds), c.clocks) << c.seconds;
    }
    EXPECT_DOUBLE_EQ(clockGetDifftimeMs(84000000, 0), 1000.0);
    EXPECT_EQ(clockDeltaClock(5, 7), -2);
}

class TimeBaseTest : public FirmwareFixture {};

TEST_F(TimeBaseTest, CountsThe84MHzClockAcrossCounterWraps) {
    bringUp();
    uint64_t start = clockGetCurrentTime();
    uint64_t previous = start;
    for (int i = 0; i < 12; ++i) { // 120 s: two wraps of the 32-bit counter
        HAL_Delay(10000);
        HAL_IWDG_Refresh(&hiwdg);
        uint64_t now = clockGetCurrentTime();
        EXPECT_GT(now, previous);
        previous = now;
    }
    double seconds = static_cast<double>(previous - start) / kTimerClockHz;
    EXPECT_NEAR(seconds, 120.0, 0.001);
}

uint64_t g_handlerTime = 0;
void readTimeInHandler() { g_handlerTime = clockGetCurrentTime(); }

// A trace from an interrupt handler stamps the time: in interrupt-stress mode such a handler
// lands between the main loop's counter read and its store of the new time, which must not
// look like a wrap of the counter (a jump of 2^32 counts, 51 s).
TEST_F(TimeBaseTest, HandlerReadingTheTimeNeverMakesItJump) {
    configure([](sim::BoardConfig& config) { config.irqStressSeed = 7; });
    bringUp();
    board().cpu().setHandler(16 + TIM4_IRQn, readTimeInHandler);
    HAL_NVIC_EnableIRQ(TIM4_IRQn);
    uint64_t previous = clockGetCurrentTime();
    for (int i = 0; i < 2000; ++i) {
        board().cpu().setPending(TIM4_IRQn);
        clockUpdate();
        const uint64_t now = clockGetCurrentTime();
        ASSERT_LT(now - previous, kTimerClockHz / 1000) << "at read " << i;
        previous = now;
    }
}

} // namespace
