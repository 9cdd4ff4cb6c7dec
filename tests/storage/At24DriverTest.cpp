// The AT24 driver against the chip model.
#include "At24.h"
#include "EepromFixture.h"

namespace {

using PageWrites = std::vector<sim::At24::PageWrite>;

class At24Driver : public EepromFixture {};

TEST_F(At24Driver, WriteIsSplitAtEveryPageBoundary) {
    struct Case {
        uint32_t address;
        uint32_t length;
        PageWrites pieces;
    };
    // Pages are 64 bytes long. The write of 200 bytes at 1000 first fills the 24 bytes up to 1024,
    // then two whole pages, and leaves 48 bytes for 1152.
    const std::vector<Case> cases = {
        {0, 10, {{0, 10}}},
        {128, 64, {{128, 64}}},
        {60, 10, {{60, 4}, {64, 6}}},
        {1000, 200, {{1000, 24}, {1024, 64}, {1088, 64}, {1152, 48}}},
        {kAt24Size - 5, 5, {{kAt24Size - 5, 5}}},
    };
    uint8_t seed = 1;
    for (const Case& c : cases) {
        // A new seed for each case keeps bytes left by an earlier one from passing as this one's
        // data.
        std::vector<uint8_t> data = pattern(c.length, ++seed);
        // The chip's list of page writes grows over the whole test, so only the entries added
        // after this point belong to the case.
        const size_t before = chip().pageWrites().size();
        ASSERT_TRUE(at24_write(0, c.address, data.data(), c.length, 1000)) << c.address;
        PageWrites pieces(chip().pageWrites().begin() + before, chip().pageWrites().end());
        EXPECT_EQ(pieces, c.pieces) << c.address;
        EXPECT_EQ(bytesAt(c.address, c.length), data) << c.address;
        std::vector<uint8_t> back(c.length);
        ASSERT_TRUE(at24_read(0, c.address, back.data(), c.length, 1000));
        EXPECT_EQ(back, data) << c.address;
    }
}

TEST_F(At24Driver, EraseFillsInPiecesOf32BytesAndStopsAtTheRange) {
    // A new chip is already all 0xFF, so without this pattern neither the erase nor its limits
    // would show. Loading adds no page writes to the list checked below.
    chip().load(0, pattern(200));
    ASSERT_TRUE(at24_erase(0, 10, 70, 100));
    // Pieces of 32 bytes start at 10, 42 and 74. The second one crosses the page boundary at 64
    // and is split into 22 and 10 bytes, and the last has only 6 left before 80.
    EXPECT_EQ(chip().pageWrites(), (PageWrites{{10, 32}, {42, 22}, {64, 10}, {74, 6}}));
    EXPECT_EQ(bytesAt(10, 70), std::vector<uint8_t>(70, 0xFF));
    std::vector<uint8_t> original = pattern(200);
    EXPECT_EQ(bytesAt(0, 10), std::vector<uint8_t>(original.begin(), original.begin() + 10));
    EXPECT_EQ(bytesAt(80, 120), std::vector<uint8_t>(original.begin() + 80, original.end()));
}

TEST_F(At24Driver, AccessBeyondTheChipIsRefusedWithoutTouchingIt) {
    chip().load(0, pattern(16));
    uint8_t buffer[16] = {};
    struct Case {
        const char* name;
        std::function<bool()> call;
    };
    // The huge lengths would wrap a 32-bit sum of address and length: 16 + UINT32_MAX gives 15,
    // which looks like a valid end. The range check has to hold up against that as well.
    const std::vector<Case> cases = {
        {"write over the end", [&] { return at24_write(0, kAt24Size - 8, buffer, 9, 1000); }},
        {"write behind the end", [&] { return at24_write(0, kAt24Size, buffer, 1, 1000); }},
        {"huge write", [&] { return at24_write(0, 16, buffer, UINT32_MAX, 1000); }},
        {"read over the end", [&] { return at24_read(0, kAt24Size - 1, buffer, 2, 1000); }},
        {"huge read", [&] { return at24_read(0, 8, buffer, UINT32_MAX - 4, 1000); }},
        {"erase over the end", [&] { return at24_erase(0, kAt24Size - 100, 101, 100); }},
        {"no data", [&] { return at24_write(0, 0, nullptr, 4, 1000); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.call()) << c.name;
    }
    // Refusal must come before the first piece; a write that ran up to the end of the chip and
    // then failed would leave an entry here.
    EXPECT_TRUE(chip().pageWrites().empty());
    EXPECT_EQ(bytesAt(0, 16), pattern(16));
}

TEST_F(At24Driver, WriteStopsWhenItsTimeLimitHasPassed) {
    std::vector<uint8_t> data = pattern(640);
    // A page takes about 16 ms with its write cycle.
    EXPECT_FALSE(at24_write(0, 0, data.data(), 640, 40));
    // Pages end at about 16, 32 and 48 ms. The third starts before the 40 ms limit and is
    // finished, while the fourth is not begun, so exactly 192 bytes are written.
    ASSERT_EQ(chip().pageWrites().size(), 3u);
    EXPECT_EQ(bytesAt(0, 192), std::vector<uint8_t>(data.begin(), data.begin() + 192));
    EXPECT_EQ(bytesAt(192, 64), std::vector<uint8_t>(64, 0xFF));
}

TEST_F(At24Driver, AbsentChipFailsEveryCall) {
    // The firmware is brought up again without the chip, so the calls below meet a bus where
    // nothing answers at its address.
    rebuild([](sim::BoardConfig& config) { config.eepromAbsent = true; });
    uint8_t buffer[4] = {};
    EXPECT_FALSE(at24_isConnected(0));
    EXPECT_FALSE(at24_write(0, 0, buffer, 4, 1000));
    EXPECT_FALSE(at24_read(0, 0, buffer, 4, 1000));
    EXPECT_FALSE(at24_erase(0, 0, 4, 100));
}

TEST_F(At24Driver, PresentChipIsConnectedAndOtherAddressPinsAreNot) {
    EXPECT_TRUE(at24_isConnected(0));
    EXPECT_FALSE(at24_isConnected(1));
}

} // namespace
