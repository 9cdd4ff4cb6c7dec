/*
 * Writes and reads the scratchpad kept in the RTC backup registers and compares it with the raw
 * registers. Register 0 holds the magic, 1 the valid flags and 2 the values of the bits, 3 the
 * valid flags of the numbers, and number n is in register 4 + n. The boot copy keeps the contents
 * from before the first write, and the working copy follows the writes.
 */
#include "Scratchpad.h"
#include "FirmwareFixture.h"

namespace {

constexpr uint32_t kMagic = 0x41784519;

class ScratchpadTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }
    uint32_t reg(int n) { return board().rtc().backup()[n]; }
    void setReg(int n, uint32_t value) { board().rtc().setBackup(n, value); }
};

TEST_F(ScratchpadTest, FreshBackupDomainHasNoValidSlotUntilTheFirstWrite) {
    for (int n = 0; n < 32; ++n) {
        EXPECT_FALSE(ScratchpadIsBitValid(n));
        EXPECT_FALSE(ScratchpadReadBit(n, kScratchpadWorkingCopy));
    }
    for (int n = 0; n < 16; ++n) {
        EXPECT_FALSE(ScratchpadIsNumberValid(n));
        EXPECT_EQ(ScratchpadReadNumber(n, kScratchpadWorkingCopy), 0);
    }
    ScratchpadWriteNumber(1, 1);
    EXPECT_TRUE(ScratchpadIsNumberValid(1));
    EXPECT_EQ(reg(0), kMagic);
    EXPECT_EQ(reg(5), 1u);
    EXPECT_FALSE(board().rtc().backupAccess()); // write access is closed again
}

TEST_F(ScratchpadTest, BootCopyKeepsTheValueTheRunStartedWith) {
    setReg(0, kMagic);
    setReg(3, 1u << 2);
    setReg(6, 7);
    // The registers were filled after bringUp, so this first access must take the boot copy before
    // it stores -9; otherwise the 7 would be lost.
    ScratchpadWriteNumber(2, -9);
    EXPECT_EQ(ScratchpadReadNumber(2, kScratchpadBootCopy), 7);
    EXPECT_EQ(ScratchpadReadNumber(2, kScratchpadWorkingCopy), -9);
    ScratchpadWriteBit(5, true);
    EXPECT_FALSE(ScratchpadReadBit(5, kScratchpadBootCopy));
    EXPECT_TRUE(ScratchpadReadBit(5, kScratchpadWorkingCopy));
}

TEST_F(ScratchpadTest, WriteBeforeAnyReadKeepsTheOtherSlots) {
    setReg(0, kMagic);
    setReg(1, 1u << 0); // bit 0 valid
    setReg(2, 1u << 0); // and set
    setReg(3, 1u << 1); // number 1 valid
    setReg(5, 4);
    // The write has to load the registers first: storing an empty working copy would wipe the
    // flags of bit 0 and number 1.
    ScratchpadWriteNumber(2, 11);
    EXPECT_EQ(ScratchpadReadNumber(1, kScratchpadWorkingCopy), 4);
    EXPECT_TRUE(ScratchpadReadBit(0, kScratchpadWorkingCopy));
    EXPECT_EQ(reg(5), 4u);
    EXPECT_EQ(reg(6), 11u);
}

TEST_F(ScratchpadTest, FirstWriteAfterPowerLossValidatesOnlyTheSlotWritten) {
    setReg(1, 0xFFFFFFFF); // whatever the registers hold without the magic
    setReg(3, 0xFFFF);
    // Writing false still makes the slot valid; the flag tells a stored false from a slot never
    // written.
    ScratchpadWriteBit(3, false);
    EXPECT_TRUE(ScratchpadIsBitValid(3));
    EXPECT_FALSE(ScratchpadIsBitValid(0));
    EXPECT_FALSE(ScratchpadIsNumberValid(2));
}

TEST_F(ScratchpadTest, SlotNumbersOutsideTheScratchpadAreIgnored) {
    ScratchpadWriteNumber(16, 5);
    ScratchpadWriteNumber(-1, 5);
    ScratchpadWriteBit(32, true);
    EXPECT_FALSE(ScratchpadIsNumberValid(16));
    EXPECT_FALSE(ScratchpadIsBitValid(32));
    EXPECT_EQ(reg(0), 0u); // nothing was written
}

} // namespace
