// Save, power off, and recall in a new process on a new board with the same EEPROM: the
// firmware's statics start fresh as after a real power cycle.
#include "AppDatabase.h"
#include "EepromFixture.h"
#include "SampleDatabase.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class FreshStart : public FirmwareFixture {
protected:
    // Runs phase in a child process on a board built anew from the state directory; true when
    // it finished without a failed expectation.
    bool inNewProcess(const std::function<void()>& phase) {
        const pid_t pid = fork();
        if (pid == 0) {
            configure([](sim::BoardConfig&) {});
            bringUp();
            phase();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(stateDir().file(name), std::ios::binary) << text;
    }
    std::string readFile(const std::string& name) {
        std::ifstream file(stateDir().file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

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
