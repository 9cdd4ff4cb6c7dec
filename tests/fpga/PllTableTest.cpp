/*
 * Checks the table of PLL settings and the byte chain built from a setting. The arithmetic starts
 * from 50 MHz: times M and over D gives the VCO, and over O gives the output, which the table
 * states in units of 10 kHz. The table is checked by a few known rows and then record by record.
 * The chain is pinned once byte for byte and otherwise decoded by the simulated FPGA clock, so
 * that builder and decoder have to agree.
 */
#include "PllTable.h"
#include "Board/FpgaClock.h"
#include "PllChain.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PllTable, HoldsOneRecordPerReachableStepWithTheTellingRows) {
    // Fatal on a mismatch, because the rows below index up to record 2342.
    ASSERT_EQ(kPllTableRecords, 2343);
    EXPECT_EQ(plltablesize, 1814);
    EXPECT_EQ(plltable[plltablesize - 1].frequency(), 26000);
    // Index plltablesize is still inside the array: records 1814 to 2342 hold the steps above 260
    // MHz.
    EXPECT_GT(plltable[plltablesize].frequency(), 26000);

    struct Row {
        int index;
        uint16_t frequency;
        uint8_t M, D, O;
    };
    const std::vector<Row> rows = {
        {0, 12000, 12, 1, 5},    {1, 12009, 245, 17, 6},  {1303, 20000, 12, 1, 3},
        {1685, 24000, 72, 5, 3}, {1813, 26000, 78, 5, 3}, {2342, 37000, 74, 5, 2},
    };
    for (const Row& row : rows) {
        const PllTableRecord& record = plltable[row.index];
        EXPECT_EQ(record.frequency(), row.frequency) << row.index;
        EXPECT_EQ(record.M, row.M) << row.index;
        EXPECT_EQ(record.D, row.D) << row.index;
        EXPECT_EQ(record.O, row.O) << row.index;
    }
}

TEST(PllTable, EveryRecordIsAValidSettingOfItsStepInAscendingOrder) {
    for (int i = 0; i < kPllTableRecords; ++i) {
        const PllTableRecord& r = plltable[i];
        // The ULL factor keeps the product in 64 bits; for M = 245 it is 12,250,000,000, too much
        // for 32.
        const uint64_t outputHz = 50000000ULL * r.M / (uint64_t{r.D} * r.O);
        const uint64_t vcoHz = 50000000ULL * r.M / r.D;
        // The division truncates: 245, 17, 6 gives 120.098 MHz and so step 12009.
        ASSERT_EQ(50000000ULL * r.M / (uint64_t{r.D} * r.O * 10000), r.frequency()) << i;
        ASSERT_GE(outputHz, 120000000U) << i;
        ASSERT_LE(outputHz / 10000, 37000U) << i;
        ASSERT_TRUE(r.M >= 12 && r.D >= 1 && r.D <= 21 && r.O >= 2 && r.O <= 8) << i;
        // The upper VCO limit is compared as a product, since a truncated quotient could hide a
        // fraction above 1000 MHz. The lower limit is a whole number, so truncation cannot change
        // that result.
        ASSERT_TRUE(vcoHz >= 600000000U && 50000000ULL * r.M <= 1000000000ULL * r.D) << i;
        if (i > 0) {
            ASSERT_LT(plltable[i - 1].frequency(), r.frequency()) << i;
        }
    }
}

TEST(PllChain, ProgramsTheDefault200MHz) {
    const FPGA::PllChain chain = FPGA::PllChain::build(12, 1, 3);
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x02, 0x00, 0x08, 0x00, 0x20, 0x00, 0x80,
                                           0x01, 0x05, 0x18, 0x30, 0x00, 0x30, 0x60, 0x80, 0x0D};
    EXPECT_EQ(std::vector<uint8_t>(chain.bytes, chain.bytes + FPGA::PllChain::kSize), expected);
}

// The chain the firmware builds is what the FPGA decodes back, for every setting of the table
// and for output dividers multiplied by a clock divider and prescale factor.
TEST(PllChain, DecodesBackToItsDividers) {
    auto decode = [](uint8_t M, uint8_t D, uint8_t O) {
        const FPGA::PllChain chain = FPGA::PllChain::build(M, D, O);
        // The decoder's constant sizes the buffer and the builder's sets how much is copied, so
        // the two have to stay equal.
        uint8_t bytes[sim::FpgaClock::kChainSize];
        std::copy(chain.bytes, chain.bytes + FPGA::PllChain::kSize, bytes);
        return sim::FpgaClock::fromChain(bytes);
    };
    for (int i = 0; i < kPllTableRecords; ++i) {
        const PllTableRecord& r = plltable[i];
        const sim::FpgaClock clock = decode(r.M, r.D, r.O);
        ASSERT_TRUE(clock.locked) << i;
        ASSERT_EQ(clock.M, r.M) << i;
        ASSERT_EQ(clock.D, r.D) << i;
        ASSERT_EQ(clock.O, r.O) << i;
    }
    // Covers both ends of the 8-bit divider range and a product, 36, all outside the 2 to 8 found
    // in the table.
    for (uint8_t O : {1, 255, 6 * 3 * 2}) {
        const sim::FpgaClock clock = decode(12, 1, O);
        EXPECT_TRUE(clock.locked) << int{O};
        EXPECT_EQ(clock.O, O);
    }
    EXPECT_DOUBLE_EQ(decode(12, 1, 3).hz(), 200e6);
}

TEST(PllChain, AnUnlockableSettingLeavesTheClockUnlocked) {
    uint8_t bytes[sim::FpgaClock::kChainSize];
    // 50 MHz * 12 / 2 lies below the 600 MHz that table settings reach at least.
    FPGA::PllChain chain = FPGA::PllChain::build(12, 2, 3); // VCO 300 MHz
    std::copy(chain.bytes, chain.bytes + FPGA::PllChain::kSize, bytes);
    EXPECT_FALSE(sim::FpgaClock::fromChain(bytes).locked);
    chain = FPGA::PllChain::build(12, 1, 3);
    std::copy(chain.bytes, chain.bytes + FPGA::PllChain::kSize, bytes);
    // Byte 11 is 0x18 for this setting, as the default chain above shows, and becomes 0x1C. The
    // setting itself would lock, so the flipped bit alone causes the failure.
    bytes[11] ^= 0x04; // h(M) no longer matches l(M)
    EXPECT_FALSE(sim::FpgaClock::fromChain(bytes).locked);
}

} // namespace
