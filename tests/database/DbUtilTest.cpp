// Access by id through the application database that start-up publishes.
#include "DbUtil.h"
#include "Database.h"
#include "FirmwareFixture.h"
#include "SampleDatabase.h"
#include "ScalarParameters.h"
#include "Start.h"

namespace {

// Adds three parameters of its own to the published database, so that the access by id can be
// tested without touching the instrument's settings.
class DbUtilTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        // Has to come first: it publishes the database that getDatabase() hands out below.
        startDatabase();
        // Ids far from the instrument's own.
        getDatabase()->add(&text, 1000, true, true);
        getDatabase()->add(&mode, 1001, true, true);
        getDatabase()->add(&event, 1002, false, false);
    }

    // The database keeps pointers to these parameters, so they are members and live through the
    // whole test body.
    StringParameter text{{8}, "\"'", '"', nullptr, "GG"};
    MnemonicParameter mode{{8}, &MN::ChanMode, "OFF"};
    EventParameter event{{1}};
    CountingObserver observer;
};

TEST_F(DbUtilTest, StringsByIdAndDescription) {
    DbUtil::setStringParameter(1000, "first");
    DbUtil::setStringParameter(ParamDesc{1000, {5}}, "sixth");
    // An id without an index means instance 0, so the write to index 5 leaves this one alone.
    EXPECT_EQ(DbUtil::getStringParameter(1000), "first");
    EXPECT_EQ(DbUtil::getStringParameter(1000, {5}), "sixth");
    EXPECT_EQ(DbUtil::getStringParameter(ParamDesc{1000, {5}}), "sixth");
    // Never written, so it reads as the default.
    EXPECT_EQ(DbUtil::getStringParameter(1000, {4}), "GG");
}

// The screen text goes out, a SCPI mnemonic in any case comes back in.
TEST_F(DbUtilTest, MnemonicsByTextAndValue) {
    const ParamDesc third{1001, {2}};
    const long off = mode.LookupByMnemonic("OFF");
    DbUtil::setMnemonicParameterMnemonic(third, "puls");
    const long pulse = DbUtil::getMnemonicParameterValue(third);
    EXPECT_NE(pulse, off);
    EXPECT_EQ(DbUtil::getMnemonicParameterMnemonic(third), mode.LookupByValue(pulse, true));
    EXPECT_EQ(DbUtil::getMnemonicParameterMnemonic(1001, {2}), mode.LookupByValue(pulse, true));
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(1001), off);
    EXPECT_EQ(DbUtil::getMnemonicParameterMnemonic(1001), mode.LookupByValue(off, true));

    // Three ways to write the same value: by id alone, which reaches index 0, by id and index, and
    // by description.
    DbUtil::setMnemonicParameterValue(1001, pulse);
    DbUtil::setMnemonicParameterValue(1001, {6}, pulse);
    DbUtil::setMnemonicParameterValue(ParamDesc{1001, {7}}, pulse);
    for (unsigned long c : {0ul, 6ul, 7ul}) {
        EXPECT_EQ(DbUtil::getMnemonicParameterValue(1001, {c}), pulse) << c;
    }
    // Index 1 lies between the written ones and must still hold the default.
    EXPECT_EQ(DbUtil::getMnemonicParameterValue(1001, {1}), off);
}

TEST_F(DbUtilTest, ObserversAreAddedAndRemovedByIdList) {
    DbUtil::addObservers({1000, 1001, 1002}, &observer);
    DbUtil::setStringParameter(1000, "x");
    DbUtil::setMnemonicParameterValue(1001, 1);
    DbUtil::setEventParameter(1002);
    EXPECT_EQ(observer.calls, (std::map<long, int>{{1000, 1}, {1001, 1}, {1002, 1}}));
    // Id 1001 is left off the list, so it alone goes on counting and reaches 2 below.
    DbUtil::removeObservers({1000, 1002}, &observer);
    DbUtil::setStringParameter(1000, "y");
    DbUtil::setMnemonicParameterValue(1001, 2);
    DbUtil::setEventParameter(1002);
    EXPECT_EQ(observer.calls, (std::map<long, int>{{1000, 1}, {1001, 2}, {1002, 1}}));
}

} // namespace
