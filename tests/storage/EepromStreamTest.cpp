// EEPROM streams and the settings record they carry.
#include "Eeprom.h"
#include "EepromFixture.h"
#include "Restart.h"

#include <optional>
#include <string>

namespace {

using EEPROM::Stream;

// Low byte first, whatever the host's byte order: 0x17346FCC gives CC 6F 34 17.
std::vector<uint8_t> littleEndian(uint32_t value) {
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// A save as the settings storage performs it: marker, length, text.
bool save(const std::string& text) {
    const uint32_t length = static_cast<uint32_t>(text.size());
    // The announced size counts the 4 marker bytes and the 4 length bytes as well, so a text of 8
    // characters announces 16.
    if (!Stream::OpenWrite(EEPROM::computeUserStorageAddr(), length + 8, false)) {
        return false;
    }
    std::vector<uint8_t> marker = littleEndian(EEPROM::magicCode());
    std::vector<uint8_t> size = littleEndian(length);
    // The first write that fails ends the chain. The valid marker is handed over first but reaches
    // the chip last: until the announced size is complete the record carries the invalid marker,
    // so a save that breaks off is never taken for a valid one.
    bool written = Stream::Write(marker.data(), 4) && Stream::Write(size.data(), 4) &&
                   Stream::Write(reinterpret_cast<const unsigned char*>(text.data()), length);
    Stream::Close();
    return written;
}

// A recall as the settings storage performs it: the text, or nothing when the record is not
// valid.
std::optional<std::string> recall() {
    if (!Stream::OpenRead(EEPROM::computeUserStorageAddr())) {
        return std::nullopt;
    }
    unsigned char header[8];
    std::optional<std::string> text;
    if (Stream::Read(header, 8)) {
        // The top byte is widened to uint32_t before the shift, because a byte promoted to int
        // would run into the sign bit from 0x80 on.
        uint32_t marker = header[0] | header[1] << 8 | header[2] << 16 | uint32_t{header[3]} << 24;
        uint32_t length = header[4] | header[5] << 8 | header[6] << 16 | uint32_t{header[7]} << 24;
        // The length comes from the chip and may be anything, so it is bounded before memory is
        // taken for it: a header of 0xFF bytes would otherwise ask for 4 GiB. Lengths below
        // 0x20000 that still exceed the EEPROM are left to Read to refuse.
        std::string bytes(length < 0x20000 ? length : 0, '\0');
        if (marker == EEPROM::magicCode() && length < 0x20000 &&
            Stream::Read(reinterpret_cast<unsigned char*>(bytes.data()), length)) {
            text = bytes;
        }
    }
    Stream::Close();
    return text;
}

// Numbers separated by tabs and line feeds, each made from its own position, so a shifted or lost
// piece shows up in a comparison. With seed 'a' (97) the text starts "97\n", "118\n", "146\t"; the
// last number may be cut to meet the length. Different seeds give different texts.
std::string settingsText(size_t length, char seed) {
    std::string text;
    while (text.size() < length) {
        text += std::to_string(text.size() * 7 + seed) + (text.size() % 3 ? '\t' : '\n');
    }
    text.resize(length);
    return text;
}

class EepromStream : public EepromFixture {};

TEST_F(EepromStream, SavedRecordHasTheDocumentedLayoutAndReadsBack) {
    const std::string text = "3\t1\n0\t5\n";
    ASSERT_TRUE(save(text));
    // The marker, then the length 8, both low byte first; with the 8 characters of text the record
    // fills the 16 bytes compared.
    std::vector<uint8_t> expected = {0xCC, 0x6F, 0x34, 0x17, 8, 0, 0, 0};
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(bytesAt(0, 16), expected);
    EXPECT_EQ(recall(), text);
}

TEST_F(EepromStream, SaveLongerThanOneTimeLimitSucceeds) {
    // 8 KiB take about 2 s of page writes, twice the limit of a single driver call.
    const std::string text = settingsText(8192, 'a');
    ASSERT_TRUE(save(text));
    powerCycle();
    EXPECT_EQ(recall(), text);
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
        // A std::function made from nullptr is empty and tests false, so those cases run their
        // call with no stream open.
        if (c.open) {
            ASSERT_TRUE(c.open()) << c.name;
        }
        EXPECT_FALSE(c.call()) << c.name;
        Stream::Close();
    }
    // The cases that open for writing announce 12 bytes at address 0. Only the 4 marker bytes may
    // change there; the other 8 and those behind them must still be erased.
    EXPECT_EQ(bytesAt(0, 4), littleEndian(EEPROM::invalidCode()))
        << "opening for writing marks the record, nothing else is written";
    EXPECT_EQ(bytesAt(4, 12), std::vector<uint8_t>(12, 0xFF));
    // The refused stream of 9 bytes would have started here, so not even its marker may have been
    // written.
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
    EXPECT_FALSE(save("1\t0\n"));
    EXPECT_FALSE(invalidateUserStorage());
}

TEST_F(EepromStream, EraseFillsTheAreaBehindTheMarker) {
    chip().load(100, pattern(60));
    // The stream covers 100 to 149: 4 bytes of marker, then 46 erased bytes from 104 on. The 10
    // bytes from 150 on lie outside it and must keep the pattern's bytes 50 to 59.
    ASSERT_TRUE(Stream::OpenWrite(100, 50, true));
    Stream::Close();
    EXPECT_EQ(bytesAt(100, 4), littleEndian(EEPROM::invalidCode()));
    EXPECT_EQ(bytesAt(104, 46), std::vector<uint8_t>(46, 0xFF));
    std::vector<uint8_t> original = pattern(60);
    EXPECT_EQ(bytesAt(150, 10), std::vector<uint8_t>(original.begin() + 50, original.end()));
}

TEST_F(EepromStream, InvalidateWritesOnlyTheInvalidMarker) {
    const std::string text = settingsText(100, 'x');
    ASSERT_TRUE(save(text));
    // The length field and the 100 characters of text, 104 bytes behind the marker.
    const std::vector<uint8_t> rest = bytesAt(4, 104);
    const size_t writesBefore = chip().pageWrites().size();
    ASSERT_TRUE(invalidateUserStorage());
    EXPECT_EQ(bytesAt(0, 4), (std::vector<uint8_t>{0xAD, 0xDE, 0xAD, 0xDE}));
    EXPECT_EQ(bytesAt(4, 104), rest);
    EXPECT_EQ(chip().pageWrites().size(), writesBefore + 1);
    EXPECT_EQ(recall(), std::nullopt);
    EXPECT_TRUE(Stream::OpenRead(0)) << "the stream closed itself";
    Stream::Close();
}

TEST_F(EepromStream, SaveClosedEarlyLeavesNoValidRecord) {
    ASSERT_TRUE(save("old\n"));
    std::vector<uint8_t> marker = littleEndian(EEPROM::magicCode());
    std::vector<uint8_t> size = littleEndian(4);
    // The new record has the same length as the old one, and its text is never written. The old
    // text therefore still stands behind a fitting length, and the marker alone tells that the
    // record is not valid.
    ASSERT_TRUE(Stream::OpenWrite(0, 12, false));
    ASSERT_TRUE(Stream::Write(marker.data(), 4));
    ASSERT_TRUE(Stream::Write(size.data(), 4));
    Stream::Close();
    EXPECT_EQ(recall(), std::nullopt);
}

TEST_F(EepromStream, RecallOfForeignHeadersNeverReadsPastTheEeprom) {
    liftHeapBudget(); // texts as long as the EEPROM, held by the test
    struct Case {
        uint32_t marker;
        uint32_t length;
        bool valid;
    };
    // The longest text that fits behind the 8 header bytes: 32760 in an EEPROM of 32768 bytes.
    const uint32_t room = static_cast<uint32_t>(EEPROM::size()) - 8;
    const std::vector<Case> cases = {
        {0xFFFFFFFF, 0xFFFFFFFF, false}, // never written
        {EEPROM::invalidCode(), 12, false},
        {EEPROM::magicCode(), 0, true},
        {EEPROM::magicCode(), room, true},
        {EEPROM::magicCode(), room + 1, false}, // the chip would wrap to the header
        {EEPROM::magicCode(), 0x1FFFF, false},
        {EEPROM::magicCode(), 0x20000, false},
    };
    // The text area is filled once, as each case replaces only the 8 header bytes before it.
    chip().load(8, pattern(room));
    for (const Case& c : cases) {
        std::vector<uint8_t> header = littleEndian(c.marker);
        std::vector<uint8_t> length = littleEndian(c.length);
        header.insert(header.end(), length.begin(), length.end());
        chip().load(0, header);
        std::optional<std::string> text = recall();
        EXPECT_EQ(text.has_value(), c.valid) << c.length;
        if (text) {
            std::vector<uint8_t> expected = pattern(room);
            EXPECT_EQ(std::string(expected.begin(), expected.begin() + c.length), *text);
        }
    }
}

// Power fails after every possible number of bytes of a save: the next start finds the
// previous settings or none, never a mix, and the new ones once the save has finished.
TEST_F(EepromStream, PowerLossDuringASaveLeavesThePreviousRecordOrNone) {
    const std::string oldText = settingsText(150, 'o');
    const std::string newText = settingsText(200, 'n');
    ASSERT_TRUE(save(oldText));
    // 256 bytes cover both records, 158 bytes for the old one and 208 for the new one.
    const std::vector<uint8_t> oldImage = bytesAt(0, 256);
    // Invalid marker, length, text, marker.
    const uint64_t total = 4 + 4 + newText.size() + 4;
    bool sawOld = false;
    bool sawNone = false;
    // The last round, cut == total, runs without a power failure and is the one save that must
    // succeed.
    for (uint64_t cut = 0; cut <= total; ++cut) {
        // Each round starts from the complete old record, since the round before has overwritten
        // part of it.
        chip().load(0, oldImage);
        if (cut < total) {
            chip().cutPowerAfter(cut);
        }
        EXPECT_EQ(save(newText), cut == total) << cut;
        powerCycle();
        std::optional<std::string> found = recall();
        if (cut == total) {
            EXPECT_EQ(found, newText);
        } else if (found) {
            EXPECT_EQ(*found, oldText) << "cut after " << cut << " bytes";
            sawOld = true;
        } else {
            sawNone = true;
        }
    }
    // Both outcomes must have occurred, or the loop would also pass if the cuts always hit the
    // same phase of the save.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNone);
}

} // namespace
