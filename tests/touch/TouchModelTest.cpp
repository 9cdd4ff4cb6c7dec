// The touch controller model through the I2C HAL and the pins, without the firmware's driver.
#include "TouchFixture.h"
#include "main.h"

#include <array>

namespace {

using sim::kMicrosecond;
using sim::kMillisecond;
using sim::TouchAction;

// The HAL takes the 7-bit address shifted left by one, so this is 0x38 on the bus.
constexpr uint16_t kBusAddress = 0x70;

// Bring-up leaves the controller in reset, so a test has to raise the reset line before the chip
// answers or reports.
class TouchModel : public TouchFixture {
protected:
    void setResetLine(GPIO_PinState level) {
        HAL_GPIO_WritePin(TOUCH_RESET_GPIO_Port, TOUCH_RESET_Pin, level);
    }
    bool answers() { return HAL_I2C_IsDeviceReady(&hi2c1, kBusAddress, 1, 10) == HAL_OK; }
    // Registers 0x02..0x06 in one read, the register address counting up.
    std::array<uint8_t, 5> points() {
        std::array<uint8_t, 5> bytes{};
        // ASSERT_EQ cannot be used in a function that returns a value. A failed read is therefore
        // recorded as a failure, and the buffer is returned all the same.
        EXPECT_EQ(HAL_I2C_Mem_Read(&hi2c1, kBusAddress, 0x02, I2C_MEMADD_SIZE_8BIT, bytes.data(),
                                   bytes.size(), 10),
                  HAL_OK);
        return bytes;
    }
    bool interruptLineLow() { return HAL_GPIO_ReadPin(TOUCH_INT_GPIO_Port, TOUCH_INT_Pin) == 0; }
    // The interrupt line watched for duration: when it fell (ms since the start) and how long it
    // was low in all.
    struct LineWatch {
        std::vector<sim::Nanos> fallingMs;
        sim::Nanos lowTime = 0;
    };
    // Sets the resolution of the watch: each pulse's measured width can be off by about one step.
    static constexpr sim::Nanos kWatchStep = 20 * kMicrosecond;
    LineWatch watchInterruptLine(sim::Nanos duration) {
        LineWatch watch;
        const sim::Nanos start = now();
        bool wasLow = false;
        while (now() - start < duration) {
            const bool low = interruptLineLow();
            if (low && !wasLow) {
                watch.fallingMs.push_back((now() - start) / kMillisecond);
            }
            // A whole step is added whenever the line is low at its start, so the sum approximates
            // the real low time.
            watch.lowTime += low ? kWatchStep : 0;
            wasLow = low;
            board().cpu().delay(kWatchStep);
        }
        return watch;
    }
    sim::Nanos now() { return board().cpu().now(); }
};

TEST_F(TouchModel, RegistersCarryThePanelsPointWithEventFlagAndCount) {
    setResetLine(GPIO_PIN_SET);
    struct Case {
        const char* name;
        sim::TouchStep step;
        uint32_t waitMs;
        std::array<uint8_t, 5> registers;
    };
    // Screen (430, 100) is panel (100, 50); screen (80, 300) is panel (300, 400) = (0x12C, 0x190).
    const std::vector<Case> cases = {
        {"press down", {TouchAction::Press, 430, 100}, 1, {1, 0x00, 100, 0x00, 50}},
        {"contact", {TouchAction::Move, 430, 100}, 10, {1, 0x80, 100, 0x00, 50}},
        {"two fingers, moved", {TouchAction::Move, 80, 300, 0, 2}, 10, {2, 0x81, 0x2C, 0x01, 0x90}},
        {"lift up keeps the point", {TouchAction::Release}, 1, {0, 0x41, 0x2C, 0x01, 0x90}},
    };
    // The cases build on each other, as the lift keeps the point of the two-finger move. Panel x
    // is screen y, and panel y is 480 minus screen x: 480 - 430 = 50. The event sits in the top
    // bits of the x high byte, so 0x81, 0x2C is contact at 0x12C. A press or lift shows within 1
    // ms, while a move waits for the next 10 ms report.
    for (const Case& c : cases) {
        board().touch({c.step});
        HAL_Delay(c.waitMs);
        EXPECT_EQ(points(), c.registers) << c.name;
    }
}

TEST_F(TouchModel, InterruptLinePulsesAtTheReportRateWhileTouchedAndOnceOnRelease) {
    setResetLine(GPIO_PIN_SET);
    board().touch(sim::tapGesture(200, 100, 95 * kMillisecond));
    const LineWatch watch = watchInterruptLine(300 * kMillisecond);
    // The 95 ms touch gives ten reports, at 0 to 90 ms, and the release adds the eleventh at 95
    // without waiting for the next period.
    EXPECT_EQ(watch.fallingMs,
              (std::vector<sim::Nanos>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95}));
    // Eleven pulses, each allowed one sampling step of error, give a tolerance of 220
    // microseconds.
    EXPECT_NEAR(static_cast<double>(watch.lowTime), 11.0 * sim::Ft6336::kPulseWidth,
                11.0 * kWatchStep);
    EXPECT_EQ(controller().reports(), 11u);
    EXPECT_TRUE(controller().idle());
}

TEST_F(TouchModel, ResetLineSilencesTheChipAndClearsItsRegisters) {
    EXPECT_FALSE(answers()) << "bring-up holds the controller in reset";
    // This finger is put down during reset and stays down for the rest of the test, so later
    // reports need no new gesture.
    board().touch({{TouchAction::Press, 430, 100}});
    HAL_Delay(30);
    EXPECT_EQ(controller().reports(), 0u);

    setResetLine(GPIO_PIN_SET);
    EXPECT_TRUE(answers());
    HAL_Delay(15); // the finger that stayed down is reported from the next scan on
    EXPECT_EQ(controller().reports(), 1u);
    EXPECT_EQ(points()[0], 1);

    setResetLine(GPIO_PIN_RESET);
    HAL_Delay(50);
    EXPECT_FALSE(answers());
    // In 50 ms a running chip would have added about five reports, so an unchanged count shows
    // that scanning stopped.
    EXPECT_EQ(controller().reports(), 1u);
    EXPECT_FALSE(interruptLineLow());

    setResetLine(GPIO_PIN_SET);
    // This read has to come straight after the reset ends, because the next scan fills the
    // registers again.
    EXPECT_EQ(points(), (std::array<uint8_t, 5>{}));
    HAL_Delay(11);
    // The event is press down (0x00) and not contact (0x80), as the chip has forgotten that the
    // finger was there.
    EXPECT_EQ(points(), (std::array<uint8_t, 5>{1, 0x00, 100, 0x00, 50}));
}

TEST_F(TouchModel, FailedReadsAreNotAcknowledgedWhileProbesStillAre) {
    setResetLine(GPIO_PIN_SET);
    controller().failReads(2);
    uint8_t byte = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(HAL_I2C_Mem_Read(&hi2c1, kBusAddress, 0x02, I2C_MEMADD_SIZE_8BIT, &byte, 1, 10),
                  HAL_ERROR);
        EXPECT_EQ(hi2c1.ErrorCode, HAL_I2C_ERROR_AF);
        // The probe must not use up one of the two failures. If it did, the second read would
        // succeed.
        EXPECT_TRUE(answers());
    }
    EXPECT_EQ(HAL_I2C_Mem_Read(&hi2c1, kBusAddress, 0x02, I2C_MEMADD_SIZE_8BIT, &byte, 1, 10),
              HAL_OK);
}

class AbsentTouchModel : public TouchModel {
protected:
    void editBoard(sim::BoardConfig& config) override { config.touchAbsent = true; }
};

TEST_F(AbsentTouchModel, AnswersNothingAndNeverPullsItsLine) {
    // Out of reset, a fitted chip would answer, so the silence below comes from its absence.
    setResetLine(GPIO_PIN_SET);
    EXPECT_FALSE(answers());
    board().touch(sim::tapGesture(200, 100, 50 * kMillisecond));
    EXPECT_TRUE(watchInterruptLine(100 * kMillisecond).fallingMs.empty());
    EXPECT_EQ(controller().reports(), 0u);
}

} // namespace
