// Save and recall of the settings in the EEPROM, and the messages of their failures.
#include "AppDatabase.h"
#include "Blob.h"
#include "Eeprom.h"
#include "EepromFixture.h"
#include "ListParameters.h"
#include "SampleDatabase.h"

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
    // A save can fail on opening the EEPROM or while writing to it, and the two leave different
    // messages. Their sum lets a test expect one more failure without knowing at which point the
    // power went.
    size_t saveFailures() const {
        return tracedCount("Error writing EEprom") + tracedCount(kCannotOpen);
    }

    // Declared before sample, which keeps a reference to it: members are built in this order and
    // destroyed in the reverse one.
    AppDatabase database;
    SampleDatabase sample{database};
};

TEST_F(SettingsStorage, SavedRecordHasHeaderAndTextAndRecallsAfterPowerCycle) {
    sample.writeChangedValues();
    const std::string saved = sample.persistentState();
    database.save();
    EXPECT_EQ(bytesAt(0, 8), header(EEPROM::magicCode(), static_cast<uint32_t>(saved.size())));
    const std::vector<uint8_t> text = bytesAt(8, static_cast<uint32_t>(saved.size()));
    EXPECT_EQ(std::string(text.begin(), text.end()), saved);

    // The power cycle and the reset come before the recall, so the values compared afterwards can
    // only have come out of the EEPROM. Clearing the counters after the reset leaves just the
    // notifications of the recall, one for each persistent parameter.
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
    database.save();
    EXPECT_EQ(tracedCount(kCannotOpen), 1u);
    sample.observer.calls.clear();
    database.recall();
    // No mark is set between the two calls, so the message of the save is still counted along with
    // that of the recall.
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
    // Each of the 16384 elements needs at least the two characters of -1. That alone makes 32768
    // bytes, the whole EEPROM, with no room left for the header.
    big.setValue({0}, std::vector<long>(EEPROM::size() / 2, -1), 0);
    database.save();
    EXPECT_TRUE(traced("does not fit into the EEprom"));
    EXPECT_EQ(bytesAt(0, static_cast<uint32_t>(EEPROM::size())), image);
}

TEST_F(SettingsStorage, SaveWithAStringItsRecordCannotCarryKeepsThePreviousSettings) {
    sample.writeChangedValues();
    database.save();
    const std::vector<uint8_t> image = bytesAt(0, 4096);
    // A tab also separates the fields of a saved line, as in "3\t1", so a string containing one
    // could not be told from two fields.
    sample.table.chanuartstring.setValue({2}, "a\tb", 0);
    database.save();
    EXPECT_TRUE(traced("Parameter 48 [2] cannot be saved"));
    EXPECT_TRUE(traced("Settings not saved"));
    // The compared range includes the marker at offset 0, so the refusal has to come before the
    // save invalidates the old record.
    EXPECT_EQ(bytesAt(0, 4096), image);
}

// Power fails after a range of byte counts of a save: the next start recalls the previous
// settings or none, never a mix.
TEST_F(SettingsStorage, PowerLossDuringASaveRecallsThePreviousSettingsOrNone) {
    // The test needs three states it can tell apart: the defaults, the old settings with two
    // values set, and the new ones. A mix of old and new would equal none of them.
    const std::string defaults = sample.persistentState();
    sample.table.channumbervalue.setValue({1}, 5, 0);
    sample.table.chanuartstring.setValue({7}, "old", 0);
    database.save();
    const std::string oldState = sample.persistentState();
    const std::vector<uint8_t> oldImage = bytesAt(0, 1024);
    sample.writeChangedValues();
    const std::string newState = sample.persistentState();
    // The valid marker goes in last. Until then the header carries the invalid one, so a
    // half-written text is never taken for settings.
    const uint64_t total = 4 + 4 + newState.size() + 4; // invalid marker, length, text, marker

    // These cuts sit around the borders between the writes: 4 is the end of the invalid marker, 8
    // that of the length, and total - 4 leaves out just the final marker. The loop below adds
    // samples from within the text.
    std::vector<uint64_t> cuts = {0, 1, 3, 4, 5, 8, 9, 63, 64, 65, total - 4, total - 1, total};
    for (uint64_t cut = 100; cut < total; cut += 397) {
        cuts.push_back(cut);
    }
    bool sawOld = false;
    bool sawNone = false;
    for (uint64_t cut : cuts) {
        // The previous pass has changed both the chip and the parameters, so each pass puts back
        // the old record and the new values before it saves.
        chip().load(0, oldImage);
        sample.writeChangedValues();
        // A cut at total is not armed, which makes that pass the one save that completes and must
        // recall the new state.
        if (cut < total) {
            chip().cutPowerAfter(cut);
        }
        const size_t failures = saveFailures();
        database.save();
        // A save cut short says so: opening the stream writes the invalid marker first.
        EXPECT_EQ(saveFailures(), failures + (cut < total ? 1 : 0)) << cut;
        powerCycle();
        database.reset();
        sample.table.infodebuglevel.reset();
        database.recall();
        const std::string found = sample.persistentState();
        if (cut == total) {
            EXPECT_EQ(found, newState);
        } else if (found == oldState) {
            sawOld = true;
        } else {
            EXPECT_EQ(found, defaults) << "cut after " << cut << " bytes";
            sawNone = true;
        }
    }
    // Both outcomes have to turn up, or the cuts would have missed one side of the moment at which
    // the old record becomes invalid.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNone);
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
