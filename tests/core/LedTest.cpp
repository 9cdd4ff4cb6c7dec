/*
 * Checks the brightness table by itself, then the LED driver through what reaches the compare
 * registers of the simulated timer 3: SetColor takes its three values through the table at once,
 * while pulseLED moves the brightness on by one step per 8 ms of simulated time.
 */
#include "Led.h"
#include "FirmwareFixture.h"
#include "MainLoop.h"
#include "main.h"

#include <vector>

namespace {

TEST(LedTable, RisesAlongAPowerCurveToHalfThePeriod) {
    struct Row {
        int value;
        uint16_t compare;
    };
    // The low end is much flatter than a straight line: doubling the value from 64 to 128 raises
    // the compare from 496 to 4058, about eightfold.
    for (Row r : {Row{0, 0}, Row{10, 1}, Row{30, 50}, Row{64, 496}, Row{128, 4058}, Row{192, 13867},
                  Row{255, 32767}}) {
        EXPECT_EQ(LED::pwmTable[r.value], r.compare) << r.value;
    }
    for (int i = 1; i < 256; ++i) {
        EXPECT_LE(LED::pwmTable[i - 1], LED::pwmTable[i]);
    }
}

class LedTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }
    sim::Timer& tim3() { return board().timer(3); }
};

TEST_F(LedTest, StartsDimAndReachesFullAndOff) {
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(tim3().compare(channel), LED::pwmTable[10]);
        EXPECT_TRUE(tim3().channelEnabled(channel));
    }
    LED::SetColor(255, 255, 255);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(tim3().compare(channel), 32767u);
        EXPECT_NEAR(tim3().duty(channel), 0.5, 1e-4);
    }
    LED::SetColor(0, 0, 0);
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(tim3().duty(channel), 0.0);
    }
    LED::SetColor(1, 2, 255);
    EXPECT_EQ(tim3().compare(2), 32767u); // blue is channel 3
}

TEST_F(LedTest, BreathesOneStepEvery8Ms) {
    std::vector<int> seen{1}; // the brightness before the first step
    // 254 steps lead from 1 to 255, one repeats 255, 254 lead back to 1, one repeats 1 and two
    // reach 3: 512 in all, with both ends shown twice.
    for (int step = 0; step < 512; ++step) {
        HAL_Delay(8);
        pulseLED();
        pulseLED(); // a second call within the same 8 ms changes nothing
        seen.push_back(LED::m_State[0]);
    }
    std::vector<int> expected;
    for (int v = 1; v <= 255; ++v) {
        expected.push_back(v);
    }
    for (int v = 255; v >= 1; --v) {
        expected.push_back(v);
    }
    expected.insert(expected.end(), {1, 2, 3});
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(tim3().compare(0), LED::pwmTable[3]);
}

} // namespace
