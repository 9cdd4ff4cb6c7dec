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

} // namespace
