/*
 * Checks on the simulated board when the watchdog resets a hanging firmware and how the reset
 * cause is reported afterwards. The timing tests hang on purpose under runUntilStop and read the
 * start time of the next boot; the flag tests begin from a chosen boot state or a plain power-on.
 */
#include "FirmwareFixture.h"
#include "WatchdogTimer.h"
#include "main.h"

namespace {

class WatchdogTest : public FirmwareFixture {
protected:
    double resetSeconds() const {
        return static_cast<double>(const_cast<WatchdogTest*>(this)->board().nextBoot().startTime) /
               sim::kSecond;
    }
    [[noreturn]] static void halt() {
        for (;;) {
            __WFI();
        }
    }
};

TEST_F(WatchdogTest, ResetsAbout16_4SecondsAfterTheLastRefresh) {
    auto cause = runUntilStop([this] {
        bringUp();
        WatchdogTimer::Init();
        HAL_Delay(5000);
        WatchdogTimer::Refresh();
        halt();
    });
    ASSERT_EQ(cause, sim::StopCause::WatchdogReset);
    // The refresh at 5 s restarts the count, so the reset is due at 21.384 s.
    EXPECT_NEAR(resetSeconds(), 5.0 + 16.384, 0.05);
    EXPECT_TRUE(board().nextBoot().resetFlags & RCC_FLAG_IWDGRST);
}

TEST_F(WatchdogTest, BringUpStartsItWithTheLongTimeout) {
    auto cause = runUntilStop([this] {
        bringUp();
        halt();
    });
    ASSERT_EQ(cause, sim::StopCause::WatchdogReset);
    EXPECT_NEAR(resetSeconds(), 32.768, 0.05);
}

TEST_F(WatchdogTest, ResetFlagStaysUntilCleared) {
    resetInto(sim::BootState{RCC_FLAG_IWDGRST | RCC_FLAG_PINRST, 0, 1});
    bringUp();
    EXPECT_TRUE(WatchdogTimer::GetResetFlag());
    EXPECT_TRUE(WatchdogTimer::GetResetFlag());
    WatchdogTimer::ClearResetFlag();
    EXPECT_FALSE(WatchdogTimer::GetResetFlag());
    // Clearing removes the other reset causes too, here the pin flag.
    EXPECT_FALSE(__HAL_RCC_GET_FLAG(RCC_FLAG_PINRST));
}

TEST_F(WatchdogTest, NoResetFlagAfterPowerOn) {
    bringUp();
    EXPECT_FALSE(WatchdogTimer::GetResetFlag());
}

} // namespace
