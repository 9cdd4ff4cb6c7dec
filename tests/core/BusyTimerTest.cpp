#include "BusyTimer.h"
#include "ErrorButton.h"
#include "FirmwareFixture.h"
#include "main.h"

namespace {

class BusyTimerTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        BUSYTIMER::setIndicator(ErrorButton::setBusyState);
    }
};

TEST_F(BusyTimerTest, LongPassSignalsBusyOnceAndTheNextPassClearsIt) {
    BUSYTIMER::init(0.1);
    HAL_Delay(1000);
    checkBusy();
    EXPECT_TRUE(ErrorButton::busyState());
    ErrorButton::setBusyState(false);
    checkBusy(); // already signalled in this pass
    EXPECT_FALSE(ErrorButton::busyState());
    ErrorButton::setBusyState(true);
    BUSYTIMER::init(0.1);
    EXPECT_FALSE(ErrorButton::busyState());
    checkBusy();
    EXPECT_FALSE(ErrorButton::busyState());
}

TEST_F(BusyTimerTest, ExpiresAfter1000CountsOfTheDividedTimerClock) {
    BUSYTIMER::init(0.1); // 1000 × 7200 / 84 MHz = 85.7 ms
    // 80 ms make 933 counts, under the 1000; the 10 ms added below make 1050, past it, so the
    // limit is tested from both sides.
    HAL_Delay(80);
    checkBusy();
    EXPECT_FALSE(ErrorButton::busyState());
    HAL_Delay(10);
    checkBusy();
    EXPECT_TRUE(ErrorButton::busyState());
}

} // namespace
