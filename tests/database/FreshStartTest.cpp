// Save, power off, and recall in a new process on a new board with the same EEPROM: the
// firmware's statics start fresh as after a real power cycle.
#include "AppDatabase.h"
#include "NewProcessFixture.h"
#include "SampleDatabase.h"

namespace {

using FreshStart = NewProcessFixture;

TEST_F(FreshStart, EveryPersistentParameterComesBackAndEachObserverHearsOnce) {
    ASSERT_TRUE(inNewProcess([this] {
        AppDatabase database;
        SampleDatabase sample(database);
        sample.writeChangedValues();
        database.save();
        writeFile("saved", sample.persistentState());
    }));
    ASSERT_TRUE(inNewProcess([this] {
        AppDatabase database;
        SampleDatabase sample(database);
        database.recall();
        EXPECT_EQ(sample.persistentState(), readFile("saved"));
        for (Parameter* p : sample.persistent()) {
            EXPECT_EQ(sample.observer.calls[p->getId()], 1) << p->getId();
        }
        EXPECT_EQ(sample.observer.total(), static_cast<int>(sample.persistent().size()));
    }));
}

TEST_F(FreshStart, AfterTheFactoryPresetTheRecallFindsEmptyStorageAndKeepsTheDefaults) {
    ASSERT_TRUE(inNewProcess([this] {
        AppDatabase database;
        SampleDatabase sample(database);
        sample.writeChangedValues();
        database.save();
        auto cause = runUntilStop([&] {
            bringUp();
            database.m_FactoryPresetfunc(nullptr, {}, {});
        });
        EXPECT_EQ(cause, sim::StopCause::SoftwareReset);
    }));
    ASSERT_TRUE(inNewProcess([this] {
        AppDatabase database;
        SampleDatabase sample(database);
        const std::string defaults = sample.persistentState();
        database.recall();
        EXPECT_NE(console().find("  Recall storage is empty\r\n"), std::string::npos);
        EXPECT_EQ(sample.persistentState(), defaults);
        EXPECT_EQ(sample.observer.total(), 0);
    }));
}

} // namespace
