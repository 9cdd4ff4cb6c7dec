/*
 * Each path ends in a reset, so the code runs inside runUntilStop, which gives back the cause of
 * the stop; the console text and the board's state are examined after that.
 */
#include "Restart.h"
#include "FirmwareFixture.h"
#include "main.h"

namespace {

class RestartTest : public FirmwareFixture {};

TEST_F(RestartTest, RestartTracesAndResets) {
    auto cause = runUntilStop([this] {
        bringUp();
        Restart();
    });
    EXPECT_EQ(cause, sim::StopCause::SoftwareReset);
    EXPECT_NE(console().find("  Restart\r\n"), std::string::npos);
    EXPECT_TRUE(board().nextBoot().resetFlags & RCC_FLAG_SFTRST);
}

TEST_F(RestartTest, BootloaderResetsWithPb9HeldHigh) {
    auto cause = runUntilStop([this] {
        bringUp();
        Bootloader();
    });
    EXPECT_EQ(cause, sim::StopCause::BootloaderReset);
    EXPECT_NE(console().find("  Bootloader\r\n"), std::string::npos);
    // Port index 1 is port B; the latch still shows the level driven on the pin when the reset
    // came.
    EXPECT_TRUE(board().gpio().outputLatch(1, 9));
}

TEST_F(RestartTest, RestartButtonRestartsOnlyWhilePressed) {
    auto cause = runUntilStop([this] {
        bringUp();
        for (int pass = 0; pass < 3; ++pass) {
            checkRestartButton();
        }
        board().pressRestartButton();
        // No exit of its own: only the reset ends the loop.
        for (;;) {
            checkRestartButton();
            HAL_Delay(1);
        }
    });
    EXPECT_EQ(cause, sim::StopCause::SoftwareReset);
}

} // namespace
