// Save and recall of the settings in the EEPROM, and the messages of their failures.
#include "AppDatabase.h"
#include "Blob.h"
#include "Board/Heap.h"
#include "Eeprom.h"
#include "EepromFixture.h"
#include "ListParameters.h"
#include "SampleDatabase.h"
#include "SavedSettings.h"

#include <algorithm>

namespace {

const char* const kWrongFormat = "\33[1;31mRecall storage has wrong format\33[0m";
const char* const kEmpty = "  Recall storage is empty\r\n";
const char* const kCannotOpen = "\33[1;31mCannot open EEprom\33[0m";

// Lays out the 8 bytes in front of the stored text: the marker, then the length of the text, both
// with the least significant byte first. A length of 12 becomes 0C 00 00 00.
std::vector<uint8_t> header(uint32_t marker, uint32_t length) {
    std::vector<uint8_t> bytes;
    for (uint32_t value : {marker, length}) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }
    return bytes;
}

class SettingsStorage : public EepromFixture {
protected:
    // Declared before sample, which keeps a reference to it: members are built in this order and
    // destroyed in the reverse one.
    AppDatabase database;
    SampleDatabase sample{database};
};

// The layout every firmware reads, a check code and checksum behind the text, and the same
// record again in the upper half.
TEST_F(SettingsStorage, SavedRecordHasHeaderTextChecksumAndASecondCopy) {
    sample.writeChangedValues();
    const std::string saved = sample.persistentState();
    ASSERT_EQ(database.save().m_errnumber, Error::NoError);
    const uint32_t length = static_cast<uint32_t>(saved.size());
    EXPECT_EQ(bytesAt(0, 8), header(EEPROM::magicCode(), length));
    const std::vector<uint8_t> text = bytesAt(8, length);
    EXPECT_EQ(std::string(text.begin(), text.end()), saved);
    const std::vector<uint8_t> lengthAndText = bytesAt(4, 4 + length);
    EXPECT_EQ(bytesAt(8 + length, 8),
              header(SavedSettings::checkCode(),
                     SavedSettings::crc32(lengthAndText.data(), lengthAndText.size())));
    EXPECT_EQ(bytesAt(SavedSettings::copySize, 16 + length), bytesAt(0, 16 + length));
    const std::string check = "123456789";
    EXPECT_EQ(SavedSettings::crc32(reinterpret_cast<const unsigned char*>(check.data()), 9),
              0xCBF43926u)
        << "the CRC-32 of IEEE 802.3";

    powerCycle();
    database.reset();
    sample.observer.calls.clear();
    database.recall();
    EXPECT_EQ(sample.persistentState(), saved);
    for (Parameter* p : sample.persistent()) {
        EXPECT_EQ(sample.observer.calls[p->getId()], 1) << p->getId();
    }
    EXPECT_FALSE(traced("EEprom\33[0m"));
}

// Headers that hold no settings leave every parameter as it was and notify no one.
TEST_F(SettingsStorage, RecallRefusesHeadersWithoutSettings) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* trace;
    };
    // With a size of 32768 bytes the last length is 32761. Together with the 8 header bytes the
    // text would end at 32769, one byte past the EEPROM.
    const Case cases[] = {
        {std::vector<uint8_t>(8, 0xFF), kWrongFormat}, // never written
        {header(EEPROM::invalidCode(), 12), kEmpty},
        {header(0x17346FCD, 12), kWrongFormat},
        {header(EEPROM::magicCode(), 0x20000), kWrongFormat},
        {header(EEPROM::magicCode(), 0xFFFFFFFF), kWrongFormat},
        // Below the limit but more than the EEPROM holds behind the header.
        {header(EEPROM::magicCode(), static_cast<uint32_t>(EEPROM::size() - 7)), kWrongFormat},
    };
    sample.writeChangedValues();
    const std::string before = sample.persistentState();
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.bytes;
        // Lines in the form of a saved text follow each header, so a recall that went on past a
        // refused header would find something to read.
        const std::string text = "3\t1\n0\t4\n";
        bytes.insert(bytes.end(), text.begin(), text.end());
        chip().load(0, bytes);
        // Several cases expect the same message, so the count has to start anew for each of them.
        markTraces();
        sample.observer.calls.clear();
        database.recall();
        EXPECT_EQ(tracedCount(c.trace), 1u) << c.trace;
        EXPECT_EQ(sample.persistentState(), before);
        EXPECT_EQ(sample.observer.total(), 0);
    }
}

TEST_F(SettingsStorage, WithoutEepromSaveAndRecallTraceAndChangeNothing) {
    rebuild([](sim::BoardConfig& config) { config.eepromAbsent = true; });
    sample.writeChangedValues();
    const std::string before = sample.persistentState();
    Error::Info saved = database.save();
    EXPECT_EQ(saved.m_errnumber, Error::MissingMassStorage);
    EXPECT_EQ(saved.m_text, "EEPROM does not answer");
    EXPECT_EQ(tracedCount(kCannotOpen), 1u);
    sample.observer.calls.clear();
    EXPECT_EQ(database.recall().m_errnumber, Error::MissingMassStorage);
    EXPECT_EQ(tracedCount(kCannotOpen), 2u);
    EXPECT_EQ(sample.persistentState(), before);
    EXPECT_EQ(sample.observer.total(), 0);
}

// A text the EEPROM cannot hold is refused before anything is written.
TEST_F(SettingsStorage, SaveOfATextLargerThanTheEepromWritesNothing) {
    database.save();
    const std::vector<uint8_t> image = bytesAt(0, static_cast<uint32_t>(EEPROM::size()));
    liftHeapBudget(); // a list of 16384 elements
    IntListParameter big{{1}, 0, 0, {}};
    database.add(&big, 90, true, true);
    big.setValue({0}, std::vector<long>(EEPROM::size() / 2, -1), 0);
    const Error::Info saved = database.save();
    EXPECT_EQ(saved.m_errnumber, Error::MediaFull);
    EXPECT_NE(saved.m_text.find("do not fit into the EEPROM's 16368"), std::string::npos)
        << saved.m_text;
    EXPECT_TRUE(traced("does not fit into the EEprom"));
    EXPECT_EQ(bytesAt(0, static_cast<uint32_t>(EEPROM::size())), image);
}

TEST_F(SettingsStorage, SaveWithAStringItsRecordCannotCarryKeepsThePreviousSettings) {
    sample.writeChangedValues();
    database.save();
    const std::vector<uint8_t> image = bytesAt(0, 4096);
    sample.table.chanuartstring.setValue({2}, "a\tb", 0);
    EXPECT_EQ(database.save().m_errnumber, Error::ExecutionError);
    EXPECT_TRUE(traced("Parameter 48 [2] cannot be saved"));
    EXPECT_TRUE(traced("Settings not saved"));
    EXPECT_EQ(bytesAt(0, 4096), image);
}

// The byte count of every save that ran since the count was last taken.
class LatchedBytes {
public:
    explicit LatchedBytes(sim::At24& chip) : m_chip(chip), m_from(chip.pageWrites().size()) {}
    uint64_t count() const {
        uint64_t bytes = 0;
        for (size_t i = m_from; i < m_chip.pageWrites().size(); ++i) {
            bytes += m_chip.pageWrites()[i].length;
        }
        return bytes;
    }

private:
    sim::At24& m_chip;
    size_t m_from;
};

// A save whose power fails at each of its bytes in turn, and the start after it.
class PowerCuts : public SettingsStorage {
protected:
    // The settings the saves write: a few, so that every byte can be cut.
    void writeNewSettings() {
        sample.table.channumbervalue.setValue({1}, 4321, 0);
        sample.table.chanuartstring.setValue({7}, "new", 0);
        sample.table.triggersource.setValue(2, 0);
    }

    struct Outcome {
        int old = 0;
        int fresh = 0;
    };
    // Cuts the save of writeNewSettings at each of its bytes, from image each time; every start
    // after a cut must recall the settings oldState describes, or the new ones.
    Outcome cutEveryByte(const std::vector<uint8_t>& image, const std::string& oldState) {
        chip().load(0, image);
        writeNewSettings();
        const std::string newState = sample.persistentState();
        LatchedBytes latched(chip());
        EXPECT_EQ(database.save().m_errnumber, Error::NoError);
        const uint64_t total = latched.count();
        Outcome outcome;
        for (uint64_t cut = 0; cut < total; ++cut) {
            chip().load(0, image);
            writeNewSettings();
            chip().cutPowerAfter(cut);
            EXPECT_NE(database.save().m_errnumber, Error::NoError) << cut;
            powerCycle();
            database.reset();
            sample.table.infodebuglevel.reset();
            EXPECT_EQ(database.recall().m_errnumber, Error::NoError) << cut;
            const std::string found = sample.persistentState();
            EXPECT_TRUE(found == oldState || found == newState) << "cut after " << cut << " bytes";
            outcome.old += found == oldState;
            outcome.fresh += found == newState;
        }
        return outcome;
    }
};

// The first copy, the other copy's commit and the second one, cut at every byte: the next
// start recalls the old settings or the new ones, complete, never the defaults.
TEST_F(PowerCuts, AtEveryByteOfASaveTheOldOrTheNewSettingsAreRecalled) {
    sample.table.channumbervalue.setValue({1}, 5, 0);
    sample.table.chanuartstring.setValue({7}, "old", 0);
    ASSERT_EQ(database.save().m_errnumber, Error::NoError);
    const std::string oldState = sample.persistentState();
    const std::vector<uint8_t> oldImage = bytesAt(0, static_cast<uint32_t>(EEPROM::size()));
    const Outcome outcome = cutEveryByte(oldImage, oldState);
    EXPECT_GT(outcome.old, 0);
    EXPECT_GT(outcome.fresh, 0);
}

// A cut while the first copy is rewritten leaves it damaged and the second copy holding the
// new settings; the save after that must not lose those while it rewrites the second copy.
TEST_F(PowerCuts, ASaveAfterAnInterruptedOneKeepsTheSettingsOfTheCopyLeft) {
    sample.table.channumbervalue.setValue({1}, 5, 0);
    ASSERT_EQ(database.save().m_errnumber, Error::NoError);
    const std::vector<uint8_t> before = bytesAt(0, static_cast<uint32_t>(EEPROM::size()));
    sample.table.channumbervalue.setValue({1}, 1234, 0);
    const std::string interrupted = sample.persistentState();
    LatchedBytes latched(chip());
    ASSERT_EQ(database.save().m_errnumber, Error::NoError);
    const uint64_t copy = (latched.count() - 4) / 2; // each copy; the second one's marker apart
    chip().load(0, before);
    chip().cutPowerAfter(copy + 4 + copy / 2);
    EXPECT_NE(database.save().m_errnumber, Error::NoError);
    powerCycle();
    database.reset();
    sample.table.infodebuglevel.reset();
    ASSERT_EQ(database.recall().m_errnumber, Error::NoError);
    ASSERT_EQ(sample.persistentState(), interrupted);
    EXPECT_TRUE(traced("Recall storage damaged"));

    const Outcome outcome =
        cutEveryByte(bytesAt(0, static_cast<uint32_t>(EEPROM::size())), interrupted);
    EXPECT_GT(outcome.old, 0);
    EXPECT_GT(outcome.fresh, 0);
}

// A record of an earlier firmware (no check code, no second copy) recalls as it did, and the
// first save over it, cut at every byte, recalls it or the new settings.
TEST_F(PowerCuts, RecordOfAnEarlierFirmwareRecallsAndSurvivesTheFirstSave) {
    sample.table.channumbervalue.setValue({2}, -17, 0);
    sample.table.chanpulsedelay.setValue({3}, 1.5e-6, 0);
    StringStorage text;
    Blob blob(text);
    database.writeSettings(blob);
    const std::string legacyState = sample.persistentState();
    std::vector<uint8_t> image(EEPROM::size(), 0xFF);
    const std::vector<uint8_t> head =
        header(EEPROM::magicCode(), static_cast<uint32_t>(text.text().size()));
    std::copy(head.begin(), head.end(), image.begin());
    std::copy(text.text().begin(), text.text().end(), image.begin() + 8);
    chip().load(0, image);
    database.reset();
    sample.table.infodebuglevel.reset();
    ASSERT_EQ(database.recall().m_errnumber, Error::NoError);
    ASSERT_EQ(sample.persistentState(), legacyState);

    const Outcome outcome = cutEveryByte(image, legacyState);
    EXPECT_GT(outcome.old, 0);
    EXPECT_GT(outcome.fresh, 0);
}

// One byte of the first copy changed (a digit, the length, the check code, the checksum): the
// change is reported in red and the second copy recalled; with the second copy damaged too,
// nothing is recalled, never part of a record.
TEST_F(SettingsStorage, AOneByteChangeAnywhereInTheRecordIsReportedAndNotRecalled) {
    sample.table.channumbervalue.setValue({1}, 4321, 0);
    sample.table.chanuartstring.setValue({7}, "text", 0);
    ASSERT_EQ(database.save().m_errnumber, Error::NoError);
    const std::string saved = sample.persistentState();
    const uint32_t length = EEPROM::loadLittleEndian(bytesAt(4, 4).data());
    const uint32_t record = 8 + length + 8;
    const std::vector<uint8_t> image = bytesAt(0, static_cast<uint32_t>(EEPROM::size()));
    const size_t digit = std::string(image.begin() + 8, image.begin() + 8 + length).find("4321");
    ASSERT_NE(digit, std::string::npos);
    const char* const damaged = "\33[1;31mRecall storage damaged\33[0m";
    for (bool secondIntact : {true, false}) {
        for (uint32_t at = 0; at < record; ++at) {
            SCOPED_TRACE(testing::Message()
                         << "byte " << at << ", second copy intact " << secondIntact);
            std::vector<uint8_t> changed = image;
            changed[at] ^= at == 8 + digit ? 0x0D : 0x01; // 4321 becomes 9321 there
            if (!secondIntact) {
                changed[SavedSettings::copySize + 8 + digit] ^= 0x01;
            }
            chip().load(0, changed);
            database.reset();
            sample.table.infodebuglevel.reset();
            sim::BoardScope harness; // the console's text is the test's
            markTraces();
            const Error::Info recalled = database.recall();
            EXPECT_EQ(tracedCount(damaged), 1u);
            if (secondIntact) {
                EXPECT_EQ(recalled.m_errnumber, Error::NoError);
                EXPECT_EQ(sample.persistentState(), saved);
            } else {
                EXPECT_EQ(recalled.m_errnumber, Error::CorruptMedia);
                EXPECT_EQ(recalled.m_text, "Recall storage damaged");
                EXPECT_EQ(sample.table.channumbervalue.getValue({1}, 0), 71);
                EXPECT_EQ(sample.table.chanuartstring.getValue({7}, 0), "GG");
            }
        }
    }
}

// The text goes to the EEPROM and comes back a window at a time: a save or a recall holds
// little of it in RAM, and a text longer than the 8 KiB an earlier firmware kept in RAM is
// stored and read back whole.
TEST_F(SettingsStorage, LongTextIsSavedAndRecalledInPieces) {
    liftHeapBudget(); // the list itself, 1800 elements on the host
    IntListParameter big{{1}, 0, 0, {}};
    database.add(&big, 90, true, true);
    big.setValue({0}, std::vector<long>(1800, -123), 0);
    sample.writeChangedValues();
    const std::string saved = sample.persistentState();
    const size_t before = sim::HeapMonitor::inUse();
    sim::HeapMonitor::resetPeak();
    ASSERT_EQ(database.save().m_errnumber, Error::NoError);
    const uint32_t length = EEPROM::loadLittleEndian(bytesAt(4, 4).data());
    EXPECT_GT(length, 8192u + 2048u);
    EXPECT_LT(sim::HeapMonitor::peak() - before, 1024u) << "a save holds no copy of the text";

    database.reset();
    powerCycle();
    sim::HeapMonitor::resetPeak();
    const size_t list = 1800 * sizeof(long);
    ASSERT_EQ(database.recall().m_errnumber, Error::NoError);
    EXPECT_LT(sim::HeapMonitor::peak() - sim::HeapMonitor::inUse(), list + 2048)
        << "a recall holds the list it reads, not the text";
    EXPECT_EQ(sample.persistentState(), saved);
    EXPECT_EQ(big.getValue({0}), std::vector<long>(1800, -123));
}

TEST_F(SettingsStorage, FactoryPresetMarksTheStorageEmptyAndRestarts) {
    sample.writeChangedValues();
    database.save();
    // The preset ends in a software reset instead of returning, so it runs under runUntilStop(),
    // which hands back the cause of the stop.
    auto cause = runUntilStop([this] {
        bringUp();
        database.m_FactoryPresetfunc(nullptr, {}, {});
    });
    EXPECT_EQ(cause, sim::StopCause::SoftwareReset);
    // These four bytes take the place of the marker, and the recall after the power cycle answers
    // them with the message for an empty storage.
    EXPECT_EQ(bytesAt(0, 4), (std::vector<uint8_t>{0xAD, 0xDE, 0xAD, 0xDE}));
    powerCycle();
    database.recall();
    EXPECT_TRUE(traced(kEmpty));
}

} // namespace
