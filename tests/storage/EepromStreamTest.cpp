// EEPROM streams: bytes written and read back at an address, within the chip.
#include "Eeprom.h"
#include "EepromFixture.h"
#include "SavedSettings.h"

#include <string>

namespace {

using EEPROM::Stream;

// Low byte first, whatever the host's byte order: 0x17346FCC gives CC 6F 34 17.
std::vector<uint8_t> littleEndian(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// Writes bytes at address through one stream.
bool writeAt(unsigned long address, const std::vector<uint8_t>& bytes) {
    return Stream::OpenWrite(address, bytes.size(), false) &&
           Stream::Write(bytes.data(), bytes.size());
}

std::vector<uint8_t> readAt(unsigned long address, size_t length) {
    std::vector<uint8_t> bytes(length);
    const bool read = Stream::OpenRead(address) && Stream::Read(bytes.data(), length);
    Stream::Close();
    return read ? bytes : std::vector<uint8_t>();
}

class EepromStream : public EepromFixture {};

TEST_F(EepromStream, BytesWrittenReadBackAtTheirAddress) {
    const std::vector<uint8_t> bytes = pattern(100);
    ASSERT_TRUE(writeAt(30, bytes));
    EXPECT_EQ(bytesAt(30, 100), bytes);
    EXPECT_EQ(readAt(30, 100), bytes);
    EXPECT_EQ(bytesAt(0, 30), std::vector<uint8_t>(30, 0xFF));
    EXPECT_EQ(bytesAt(130, 30), std::vector<uint8_t>(30, 0xFF));
}

TEST_F(EepromStream, WriteLongerThanOneTimeLimitSucceeds) {
    // 8 KiB take about 2 s of page writes, twice the limit of a single driver call.
    const std::vector<uint8_t> bytes = pattern(8192, 3);
    ASSERT_TRUE(writeAt(0, bytes));
    powerCycle();
    EXPECT_EQ(readAt(0, bytes.size()), bytes);
}

TEST_F(EepromStream, WriteStreamClosesItselfAfterTheAnnouncedSize) {
    std::vector<uint8_t> data = pattern(6);
    ASSERT_TRUE(Stream::OpenWrite(100, 6, false));
    EXPECT_TRUE(Stream::Write(data.data(), 2));
    // 2 + 4 bytes reach the announced 6, so this write completes the stream without a call to
    // Close. That OpenRead succeeds below confirms it, as a stream still open would make it fail.
    EXPECT_TRUE(Stream::Write(data.data() + 2, 4));
    EXPECT_FALSE(Stream::Write(data.data(), 1)) << "closed";
    EXPECT_TRUE(Stream::OpenRead(100));
    std::vector<uint8_t> back(6);
    EXPECT_TRUE(Stream::Read(back.data(), 6));
    EXPECT_EQ(back, data);
}

TEST_F(EepromStream, MisuseFailsAndLeavesNoStreamOpen) {
    uint8_t buffer[16] = {};
    struct Case {
        const char* name;
        std::function<bool()> open; // nullptr: no stream open
        std::function<bool()> call;
    };
    auto openWrite = [] { return Stream::OpenWrite(0, 12, false); };
    auto openRead = [] { return Stream::OpenRead(0); };
    const std::vector<Case> cases = {
        {"write without a stream", nullptr, [&] { return Stream::Write(buffer, 1); }},
        {"read without a stream", nullptr, [&] { return Stream::Read(buffer, 1); }},
        {"write past the announced size", openWrite, [&] { return Stream::Write(buffer, 13); }},
        {"write to a read stream", openRead, [&] { return Stream::Write(buffer, 1); }},
        {"read from a write stream", openWrite, [&] { return Stream::Read(buffer, 1); }},
        {"write without data", openWrite, [&] { return Stream::Write(nullptr, 1); }},
        {"read past the end of the EEPROM", [] { return Stream::OpenRead(EEPROM::size() - 8); },
         [&] { return Stream::Read(buffer, 9); }},
        {"read far past the end", openRead, [&] { return Stream::Read(buffer, 0x1FFFF); }},
        {"open for writing while open", openRead, [] { return Stream::OpenWrite(0, 4, false); }},
        {"open for reading while open", openWrite, [] { return Stream::OpenRead(0); }},
        {"empty write stream", nullptr, [] { return Stream::OpenWrite(0, 0, false); }},
        {"write stream past the end", nullptr,
         [] { return Stream::OpenWrite(EEPROM::size() - 8, 9, false); }},
    };
    for (const Case& c : cases) {
        if (c.open) {
            ASSERT_TRUE(c.open()) << c.name;
        }
        EXPECT_FALSE(c.call()) << c.name;
        Stream::Close();
    }
    EXPECT_EQ(bytesAt(0, 16), std::vector<uint8_t>(16, 0xFF)) << "nothing is written";
    EXPECT_EQ(bytesAt(EEPROM::size() - 8, 8), std::vector<uint8_t>(8, 0xFF));

    // Every failure above closed its stream.
    EXPECT_TRUE(Stream::OpenRead(0));
    Stream::Close();
}

TEST_F(EepromStream, FailedWriteClosesTheStream) {
    std::vector<uint8_t> data = pattern(8);
    ASSERT_TRUE(Stream::OpenWrite(0, 16, false));
    // The limit is set after OpenWrite, so the invalid marker is already on the chip and the power
    // fails within the 8 bytes that follow.
    chip().cutPowerAfter(1);
    EXPECT_FALSE(Stream::Write(data.data(), 8));
    powerCycle();
    EXPECT_TRUE(Stream::OpenRead(0)) << "the failed write left no stream open";
    Stream::Close();
}

TEST_F(EepromStream, AbsentEepromOpensNoStream) {
    rebuild([](sim::BoardConfig& config) { config.eepromAbsent = true; });
    EXPECT_FALSE(EEPROM::isConnected());
    EXPECT_FALSE(Stream::OpenRead(0));
    EXPECT_FALSE(Stream::OpenWrite(0, 12, false));
    EXPECT_FALSE(writeAt(0, pattern(4)));
    EXPECT_FALSE(SavedSettings::markEmpty());
}

TEST_F(EepromStream, EraseFillsTheAnnouncedArea) {
    chip().load(100, pattern(60));
    ASSERT_TRUE(Stream::OpenWrite(100, 50, true));
    Stream::Close();
    EXPECT_EQ(bytesAt(100, 50), std::vector<uint8_t>(50, 0xFF));
    std::vector<uint8_t> original = pattern(60);
    EXPECT_EQ(bytesAt(150, 10), std::vector<uint8_t>(original.begin() + 50, original.end()));
}

// The factory preset's mark: the invalid marker alone, in one page write.
TEST_F(EepromStream, MarkingTheStorageEmptyWritesOnlyTheInvalidMarker) {
    chip().load(0, pattern(108));
    const std::vector<uint8_t> rest = bytesAt(4, 104);
    const size_t writesBefore = chip().pageWrites().size();
    ASSERT_TRUE(SavedSettings::markEmpty());
    EXPECT_EQ(bytesAt(0, 4), littleEndian(EEPROM::invalidCode()));
    EXPECT_EQ(bytesAt(4, 104), rest);
    EXPECT_EQ(chip().pageWrites().size(), writesBefore + 1);
    EXPECT_TRUE(Stream::OpenRead(0)) << "the stream closed itself";
    Stream::Close();
}

} // namespace
