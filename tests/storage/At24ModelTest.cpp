// The I2C HAL on the bus model and the AT24 model, driven as raw bus transfers.
#include "EepromFixture.h"

#include <fstream>

namespace {

// The HAL takes the 7-bit device address shifted left by one, so 0xA0 stands for 0x50 on the bus.
constexpr uint16_t kChip = 0xA0;

class At24Model : public EepromFixture {
protected:
    // The bytes are taken by value because the HAL wants a pointer to non-const data, and this way
    // callers can pass temporaries and braced lists.
    HAL_StatusTypeDef write(uint16_t address, std::vector<uint8_t> bytes, uint16_t device = kChip) {
        return HAL_I2C_Mem_Write(&hi2c1, device, address, I2C_MEMADD_SIZE_16BIT, bytes.data(),
                                 static_cast<uint16_t>(bytes.size()), 100);
    }
    // A single trial, so the answer tells the chip's state now instead of waiting for a write
    // cycle to end.
    bool ready() { return HAL_I2C_IsDeviceReady(&hi2c1, kChip, 1, 10) == HAL_OK; }
    sim::Nanos now() { return board().cpu().now(); }
};

TEST_F(At24Model, NewChipReadsErasedAndKeepsAFullImageOnDisk) {
    for (uint8_t byte : chip().contents()) {
        ASSERT_EQ(byte, 0xFF);
    }
    // Opening at the end makes tellg return the file size.
    std::ifstream file(stateDir().file("eeprom.bin"), std::ios::binary | std::ios::ate);
    EXPECT_EQ(file.tellg(), std::streamoff{sim::At24::kSize});
}

TEST_F(At24Model, WriteCrossingAPageBoundaryWrapsInsideThePage) {
    // Page 0 ends at 63, so four bytes land at 60 to 63 and the other six wrap to 0 to 5. Address
    // 64 must stay erased; splitting at page boundaries is left to the driver.
    ASSERT_EQ(write(60, pattern(10)), HAL_OK);
    std::vector<uint8_t> expected = pattern(10);
    EXPECT_EQ(bytesAt(60, 4), std::vector<uint8_t>(expected.begin(), expected.begin() + 4));
    EXPECT_EQ(bytesAt(0, 6), std::vector<uint8_t>(expected.begin() + 4, expected.end()));
    EXPECT_EQ(bytesAt(64, 2), std::vector<uint8_t>(2, 0xFF));
}

TEST_F(At24Model, ReadRunsAcrossPagesAndWrapsAtTheEndOfTheChip) {
    chip().load(sim::At24::kSize - 2, {0x11, 0x22});
    chip().load(0, {0x33, 0x44});
    uint8_t data[4] = {};
    // Unlike a write, a read goes on past page ends, and after the chip's last byte it continues
    // at address 0.
    ASSERT_EQ(
        HAL_I2C_Mem_Read(&hi2c1, kChip, sim::At24::kSize - 2, I2C_MEMADD_SIZE_16BIT, data, 4, 100),
        HAL_OK);
    EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
}

TEST_F(At24Model, ChipIgnoresTheBusDuringItsWriteCycle) {
    ASSERT_EQ(write(0, {1, 2, 3}), HAL_OK);
    // The write cycle begins once the transfer is over, so its end is reckoned from here.
    const sim::Nanos end = now();
    EXPECT_FALSE(ready());
    EXPECT_EQ(write(8, {4}), HAL_ERROR);
    EXPECT_EQ(hi2c1.ErrorCode, HAL_I2C_ERROR_AF);
    // The refused attempts above took bus time themselves, so now() is subtracted to land 200
    // microseconds before the cycle ends. The further 300 then carry the clock past it.
    board().cpu().delay(end + sim::At24::kWriteCycle - 200 * sim::kMicrosecond - now());
    EXPECT_FALSE(ready());
    board().cpu().delay(300 * sim::kMicrosecond);
    EXPECT_TRUE(ready());
    EXPECT_EQ(bytesAt(0, 4), (std::vector<uint8_t>{1, 2, 3, 0xFF}));
}

TEST_F(At24Model, TransferTakesItsBitTimesAt100kHz) {
    const sim::Nanos start = now();
    ASSERT_EQ(write(0, pattern(64)), HAL_OK);
    // Start, address, two memory-address bytes, 64 data bytes, stop: 9 clocks a byte.
    constexpr sim::Nanos kExpected = (1 + 9 * 67 + 1) * 10 * sim::kMicrosecond;
    // The 67 bytes with start and stop make 605 clocks of 10 microseconds, or 6.05 ms; 5 percent
    // allows about 0.3 ms either way.
    EXPECT_NEAR(static_cast<double>(now() - start), kExpected, 0.05 * kExpected);
}

TEST_F(At24Model, HalReportsEachFailureWithItsStatusAndErrorCode) {
    // At 9 clocks of 10 microseconds a byte, 2000 bytes need about 180 ms, well over the 100 ms
    // limit of the timeout case.
    uint8_t buffer[2000] = {};
    struct Case {
        const char* name;
        HAL_StatusTypeDef status;
        uint32_t error;
        std::function<HAL_StatusTypeDef()> call;
    };
    const std::vector<Case> cases = {
        {"nobody at the address", HAL_ERROR, HAL_I2C_ERROR_AF, [&] { return write(0, {1}, 0xA2); }},
        {"device ready at another address", HAL_ERROR, HAL_I2C_ERROR_AF,
         [&] { return HAL_I2C_IsDeviceReady(&hi2c1, 0xA2, 20, 500); }},
        {"read longer than its time limit", HAL_TIMEOUT, HAL_I2C_ERROR_TIMEOUT,
         [&] {
             return HAL_I2C_Mem_Read(&hi2c1, kChip, 0, I2C_MEMADD_SIZE_16BIT, buffer, sizeof buffer,
                                     100);
         }},
        {"no data", HAL_ERROR, HAL_I2C_ERROR_NONE,
         [&] {
             return HAL_I2C_Mem_Read(&hi2c1, kChip, 0, I2C_MEMADD_SIZE_16BIT, nullptr, 1, 100);
         }},
        {"zero length", HAL_ERROR, HAL_I2C_ERROR_NONE,
         [&] {
             return HAL_I2C_Mem_Write(&hi2c1, kChip, 0, I2C_MEMADD_SIZE_16BIT, buffer, 0, 100);
         }},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that an error left by the one before cannot pass for this
        // one's, which matters for the cases that expect none.
        hi2c1.ErrorCode = HAL_I2C_ERROR_NONE;
        EXPECT_EQ(c.call(), c.status) << c.name;
        EXPECT_EQ(hi2c1.ErrorCode, c.error) << c.name;
        // The handle must be ready again after every failure, or the next transfer would be turned
        // away as busy.
        EXPECT_EQ(hi2c1.State, HAL_I2C_STATE_READY) << c.name;
    }
}

TEST_F(At24Model, TransferInterruptedByAnotherRequestIsRefusedToItAndCompletes) {
    // Starts as HAL_OK so that the test fails if the posted call never runs.
    HAL_StatusTypeDef fromInterrupt = HAL_OK;
    // The posted function runs as an interrupt in the middle of the write below and uses the same
    // handle, so it gets HAL_BUSY while the write goes on undisturbed.
    board().cpu().post([&] {
        uint8_t touch[5];
        fromInterrupt = HAL_I2C_Mem_Read(&hi2c1, 0x70, 0x02, I2C_MEMADD_SIZE_8BIT, touch, 5, 10);
    });
    ASSERT_EQ(write(0, pattern(16)), HAL_OK);
    EXPECT_EQ(fromInterrupt, HAL_BUSY);
    EXPECT_EQ(bytesAt(0, 16), pattern(16));
}

TEST_F(At24Model, ContentsSurviveANewBoard) {
    ASSERT_EQ(write(200, pattern(20)), HAL_OK);
    powerCycle();
    // The chip object is new after the power cycle, so these bytes can only come from the image in
    // the state directory.
    EXPECT_EQ(bytesAt(200, 20), pattern(20));
}

TEST_F(At24Model, PowerCutLeavesTheBytesLatchedBeforeItAndSilencesTheChip) {
    chip().cutPowerAfter(5);
    EXPECT_EQ(write(10, pattern(10)), HAL_ERROR);
    EXPECT_FALSE(chip().powered());
    // The wait outlasts a write cycle, so the silence that follows is due to the missing power and
    // not to a busy chip.
    board().cpu().delay(20 * sim::kMillisecond);
    EXPECT_FALSE(ready());
    powerCycle();
    EXPECT_TRUE(ready());
    // Five of the ten bytes were latched before the cut; the other five must still read as erased.
    std::vector<uint8_t> expected = pattern(5);
    expected.resize(10, 0xFF);
    EXPECT_EQ(bytesAt(10, 10), expected);
}

TEST_F(At24Model, AbsentChipAnswersNothingAndLeavesTheStoredImageAlone) {
    ASSERT_EQ(write(0, pattern(8)), HAL_OK);
    rebuild([](sim::BoardConfig& config) { config.eepromAbsent = true; });
    EXPECT_EQ(HAL_I2C_IsDeviceReady(&hi2c1, kChip, 20, 500), HAL_ERROR);
    EXPECT_EQ(write(0, {1}), HAL_ERROR);
    // With the chip back on the same state directory, the first pattern must be intact, untouched
    // by the failed write of 1 at address 0.
    rebuild([](sim::BoardConfig& config) { config.eepromAbsent = false; });
    EXPECT_EQ(bytesAt(0, 8), pattern(8));
}

} // namespace
