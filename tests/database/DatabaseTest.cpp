// The registry and its whole-instrument operations, with the settings kept in RAM.
#include "Database.h"
#include "AppDatabase.h"
#include "Blob.h"
#include "FirmwareFixture.h"
#include "SampleDatabase.h"
#include "ScalarParameters.h"
#include "Trace.h"

namespace {

// For preparing values: neither update functions nor observers take part, so the counts show only
// the operation under test.
constexpr unsigned long kQuiet = ValueFlags::SkipUpdate | ValueFlags::SkipNotify;

class DatabaseTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        liftHeapBudget(); // the sample table beside the real one
    }
};

TEST_F(DatabaseTest, AddingAnIdTwiceStopsWithTheAssertion) {
    auto cause = runUntilStop([] {
        Database database;
        IntParameter a{{1}, 0, 10, 1};
        IntParameter b{{1}, 0, 10, 1};
        database.add(&a, 7, true, true);
        database.add(&b, 7, true, true);
    });
    // The failed assertion does not return to the test: the run ends when the watchdog resets the
    // board, and the console then shows which function and condition stopped it.
    EXPECT_EQ(cause, sim::StopCause::WatchdogReset);
    EXPECT_NE(console().find("Database::add"), std::string::npos);
    EXPECT_NE(console().find("m_data.find(id) == m_data.end()"), std::string::npos) << console();
}

TEST_F(DatabaseTest, AddGivesIdAndAttributesAndLookupFindsOnlyRegisteredIds) {
    Database database;
    IntParameter a{{1}, 0, 10, 1};
    database.add(&a, 42, true, false);
    EXPECT_EQ(a.getId(), 42);
    EXPECT_TRUE(a.isPersistent());
    EXPECT_FALSE(a.isResettable());
    EXPECT_EQ(database.lookup(42), &a);
    // An unknown id gives a null pointer, not an assertion, so callers can scan a range of ids
    // with gaps.
    EXPECT_EQ(database.lookup(41), nullptr);
    EXPECT_EQ(database.lookup(0), nullptr);
}

TEST_F(DatabaseTest, ResetKeepsTheNotResettableAndNotifiesEachResettableOnce) {
    Database database;
    SampleDatabase sample(database);
    sample.writeChangedValues();
    // The pulse train durations are written without the skip flags, so counts from the preparation
    // are dropped before the reset.
    sample.observer.calls.clear();
    database.reset();
    // Not resettable: the trace level keeps its value and hears nothing.
    EXPECT_EQ(sample.table.infodebuglevel.getValue(0), 6);
    EXPECT_EQ(sample.observer.calls.count(3), 0u);
    // Channel index 3 held -1000000002 before the reset; 71 is the default.
    EXPECT_EQ(sample.table.channumbervalue.getValue({3}, 0), 71);
    EXPECT_EQ(sample.table.chanuartstring.getValue({3}, 0), "GG");
    EXPECT_EQ(sample.table.chanpulsetraindurations.getValue({3}),
              (std::vector<double>{1e-3, 1e-3}));
    for (uint32_t id = 0; id < 100; ++id) {
        Parameter* p = database.lookup(id);
        if (p != nullptr && p->getType() != ParaType::Event) {
            // Looking up an id without a count gives 0 here, which is what a parameter that is not
            // resettable must show.
            EXPECT_EQ(sample.observer.calls[id], p->isResettable() ? 1 : 0) << id;
        }
    }
}

TEST_F(DatabaseTest, SaveAndRecallRestorePersistentAndLeaveTheOthers) {
    Database database;
    SampleDatabase sample(database);
    sample.writeChangedValues();
    // Not persistent: the 1 set here must not come back with the recall.
    sample.table.sourstate.setValue(1, kQuiet);
    const std::string saved = sample.persistentState();
    database.save();

    database.reset();
    // The reset leaves the trace level at 6, so it is changed by hand; otherwise the recall would
    // have nothing to restore for it.
    sample.table.infodebuglevel.setValue(4, kQuiet);
    sample.table.sourstate.setValue(0, kQuiet);
    sample.table.dpmode.setValue(1, kQuiet);
    // If the state still matched here, the comparison after the recall would prove nothing.
    ASSERT_NE(sample.persistentState(), saved);
    sample.observer.calls.clear();

    database.recall();
    EXPECT_EQ(sample.persistentState(), saved);
    // Both keep what was set after the reset, 0 and 1, because the recall touches persistent
    // parameters only.
    EXPECT_EQ(sample.table.sourstate.getValue(0), 0);
    EXPECT_EQ(sample.table.dpmode.getValue(0), 1);
    // Each parameter with a record of stored instances hears of it once; the others not at all.
    for (Parameter* p : sample.persistent()) {
        EXPECT_EQ(sample.observer.calls[p->getId()], 1) << p->getId();
    }
    // With one call for each persistent parameter, an equal total rules out calls from any other.
    EXPECT_EQ(sample.observer.total(), static_cast<int>(sample.persistent().size()));
}

TEST_F(DatabaseTest, RecallOfNothingSavedChangesNothing) {
    Database database;
    SampleDatabase sample(database);
    sample.writeChangedValues();
    const std::string before = sample.persistentState();
    sample.observer.calls.clear();
    // Nothing was saved on this board, so the recall finds no records. It must keep the changed
    // values rather than fall back to defaults.
    database.recall();
    EXPECT_EQ(sample.persistentState(), before);
    EXPECT_EQ(sample.observer.total(), 0);
}

// A parameter saved without instances goes back to its default at the recall, silently.
TEST_F(DatabaseTest, RecallOfARecordWithoutInstancesRestoresTheDefaultWithoutNotifying) {
    Database database;
    SampleDatabase sample(database);
    // No value has been set yet, so each record is saved with an instance count of 0.
    database.save();
    sample.table.channumbervalue.setValue({5}, -5, kQuiet);
    sample.observer.calls.clear();
    database.recall();
    // The -5 written after the save is gone: a record without instances clears the stored ones,
    // and reading falls back to the default 71.
    EXPECT_EQ(sample.table.channumbervalue.getValue({5}, 0), 71);
    EXPECT_EQ(sample.observer.total(), 0);
}

TEST_F(DatabaseTest, InitializeNotifiesEveryParameterButEventsAndRunsNoUpdateFunction) {
    Database database;
    SampleDatabase sample(database);
    int updates = 0;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (Parameter* p : {static_cast<Parameter*>(&sample.table.sourstate),
                         static_cast<Parameter*>(&sample.table.sourgenerate)}) {
        // The comma expression counts the call and then returns false, so a run of either function
        // shows in updates.
        p->setUpdateFunction(
            [&updates](Parameter*, std::any, Parameter::Index, void*) { return ++updates, false; },
            nullptr);
    }
    database.initialize();
    EXPECT_EQ(updates, 0);
    for (uint32_t id = 0; id < 100; ++id) {
        if (Parameter* p = database.lookup(id)) {
            EXPECT_EQ(sample.observer.calls[id], p->getType() == ParaType::Event ? 0 : 1) << id;
        }
    }
}

// The generic handlers do nothing of their own: the command's last parameter decides.
TEST_F(DatabaseTest, GenericHandlersReachTheLastParameterUnchanged) {
    struct Probe : IntParameter {
        Probe() : IntParameter({8}, 0, 100, 0) {}
        Error::Info setValueParser(const Params*, const Index& index, const Args& args) override {
            seenIndex = index;
            seenArgs = args.size();
            seenValue = std::any_cast<long>(args.back());
            return Error::Info(Error::DataOutOfRange);
        }
        Error::Info getValueParser(const Params*, const Index& index, const Args&,
                                   std::any& out) override {
            out = static_cast<long>(index[0] * 10);
            return Error::Info();
        }
        Index seenIndex;
        size_t seenArgs = 0;
        long seenValue = 0;
    };
    AppDatabase database;
    IntParameter first{{1}, 0, 0, 0};
    Probe last;
    Parameter* const items[] = {&first, &last, nullptr};
    const ConstPointerVector<Parameter* const> params(items);

    Error::Info result =
        database.m_Setfunc(&params, {6}, {std::any(std::string("x")), std::any(9L)});
    EXPECT_EQ(result.m_errnumber, Error::DataOutOfRange);
    EXPECT_EQ(last.seenIndex, (Parameter::Index{6}));
    EXPECT_EQ(last.seenArgs, 2u);
    EXPECT_EQ(last.seenValue, 9);
    std::any out;
    EXPECT_EQ(database.m_Getfunc(&params, {4}, {}, out).m_errnumber, Error::NoError);
    EXPECT_EQ(std::any_cast<long>(out), 40);
}

TEST_F(DatabaseTest, TraceLevelFollowsParameterThree) {
    AppDatabase database;
    MnemonicParameter level{{1}, &MN::InfoDebugLevel, "ERR"};
    MnemonicParameter other{{1}, &MN::InfoDebugLevel, "ERR"};
    database.add(&level, AppDatabase::traceLevelId, true, false);
    database.add(&other, 4, true, true);
    // The database itself observes both parameters, so it has to react to one and ignore the
    // other.
    level.addObserver(&database);
    other.addObserver(&database);
    for (long value : {6L, 3L, 4L}) {
        level.setValue(value, 0);
        EXPECT_EQ(TraceGetLevel(), value);
    }
    // The loop left the trace level at 4. The same kind of parameter under another id is now set
    // to 6 and must not change it.
    other.setValue(6, 0);
    EXPECT_EQ(TraceGetLevel(), 4);
}

// A database whose storage holds a given settings text.
class TextDatabase : public Database {
public:
    std::string text;

protected:
    Error::Info recallFromStorage() override {
        StringStorage storage(text);
        Blob blob(storage);
        readSettings(blob);
        return Error::Info();
    }
};

// A record whose value field cannot be read is not taken, and the intact records behind it are,
// whatever kind of field it was.
TEST_F(DatabaseTest, DamagedValueFieldLosesOnlyItsOwnRecord) {
    // One character over the limit is the shortest string that must be refused.
    const std::string longString(Blob::stringFieldLimit + 1, 's');
    const struct {
        const char* what;
        std::string record;
    } cases[] = {
        {"integer", "5\t1\n0\tx\n"},
        {"integer too long", "5\t1\n0\t123456789012\n"},
        {"real", "6\t1\n0\t1.5e\n"},
        {"string too long", "7\t1\n0\t" + longString + "\n"},
    };
    for (const auto& c : cases) {
        TextDatabase database;
        IntParameter integer{{1}, -100, 100, 1};
        DoubleParameter real{{1}, -100, 100, 1, 0.001, nullptr, ""};
        StringParameter string{{1}, "\"", '"', nullptr, "d"};
        IntParameter last{{1}, -100, 100, 1};
        database.add(&integer, 5, true, true);
        database.add(&real, 6, true, true);
        database.add(&string, 7, true, true);
        database.add(&last, 8, true, true);
        // A record is a header with id and instance count, then a line with index and value for
        // each instance. The first one reads: id 5, one instance, index 0, value 9.
        const std::string intact[] = {"5\t1\n0\t9\n", "6\t1\n0\t2.5\n", "7\t1\n0\tok\n"};
        for (const std::string& record : intact) {
            // The first character is the id, so the damaged record takes the place of the intact
            // one with the same id. In the case "real" the text holds the good 5, the damaged 6
            // and the good 7.
            database.text += record[0] == c.record[0] ? c.record : record;
        }
        // Always intact and always last, so there is a good record behind the damaged one even
        // when that is the string.
        database.text += "8\t1\n0\t8\n";
        database.recall();
        // A damaged record leaves the default, here 1; an intact one gives 9.
        EXPECT_EQ(integer.getValue({0}, 0), c.record[0] == '5' ? 1 : 9) << c.what;
        EXPECT_EQ(real.getValue({0}, 0), c.record[0] == '6' ? 1.0 : 2.5) << c.what;
        EXPECT_EQ(string.getValue({0}, 0), c.record[0] == '7' ? "d" : "ok") << c.what;
        EXPECT_EQ(last.getValue({0}, 0), 8) << c.what;
    }
}

} // namespace
