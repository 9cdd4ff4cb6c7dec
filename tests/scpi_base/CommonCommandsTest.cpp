#include "CommonCommands.h"
#include "FirmwareFixture.h"
#include "ScalarParameters.h"
#include "ScpiStatus.h"

#include <gtest/gtest.h>

#include <any>
#include <string>

namespace {

using SetHandler = Error::Info (*)(const CMD::Params*, const CMD::Index&, const CMD::Args&);
using GetHandler = Error::Info (*)(const CMD::Params*, const CMD::Index&, const CMD::Args&,
                                   std::any&);

// Handlers trace through the error queue and read the serial number, so the board is up.
class CommonCommands : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }

    // The cast needs exactly a long: a handler that answered with an int would make it throw.
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    static long query(GetHandler get) {
        std::any out;
        EXPECT_EQ(get(nullptr, {0}, {}, out).m_errnumber, Error::NoError);
        return std::any_cast<long>(out);
    }
    static std::string queryText(GetHandler get) {
        std::any out;
        EXPECT_EQ(get(nullptr, {0}, {}, out).m_errnumber, Error::NoError);
        return std::any_cast<std::string>(out);
    }
    // The argument keeps the exact type the caller passes, which is why calls write 64L and
    // std::string("MAX") and not an int or a bare literal.
    static Error::errnumber set(SetHandler handler, std::any argument) {
        return handler(nullptr, {0}, {argument}).m_errnumber;
    }
};

struct RegisterSetting {
    const char* name;
    SetHandler set;
    GetHandler get;
    long written;
    long read;    // cut to the register's width
    long maximum; // all bits
    long powerOn; // DEF
};

TEST_F(CommonCommands, SettingsAreCutToTheRegisterAndKeywordsHaveAMeaning) {
    const RegisterSetting settings[] = {
        {"*ESE", CMD::setEse, CMD::readEse, 0x1234, 0x34, 0xFF, 0},
        {"*SRE", CMD::setSre, CMD::readSre, -1, 0xFF, 0xFF, 0},
        {"DEV:ENAB", CMD::setDevEnable, CMD::readDevEnable, 0x12345, 0x2345, 0xFFFF, 0},
        {"OPER:ENAB", CMD::setOperEnable, CMD::readOperEnable, 64, 64, 0xFFFF, 0},
        {"DEV:NTR", CMD::setDevNtr, CMD::readDevNtr, 0x10004, 4, 0xFFFF, 0},
        {"OPER:NTR", CMD::setOperNtr, CMD::readOperNtr, 3, 3, 0xFFFF, 0},
        {"DEV:PTR", CMD::setDevPtr, CMD::readDevPtr, 0, 0, 0xFFFF, 0xFFFF},
        {"OPER:PTR", CMD::setOperPtr, CMD::readOperPtr, 0x8001, 0x8001, 0xFFFF, 0xFFFF},
    };
    for (const RegisterSetting& s : settings) {
        EXPECT_EQ(set(s.set, s.written), Error::NoError) << s.name;
        EXPECT_EQ(query(s.get), s.read) << s.name;
        EXPECT_EQ(set(s.set, NumericKeyword::Maximum), Error::NoError) << s.name;
        EXPECT_EQ(query(s.get), s.maximum) << s.name;
        EXPECT_EQ(set(s.set, NumericKeyword::Default), Error::NoError) << s.name;
        EXPECT_EQ(query(s.get), s.powerOn) << s.name;
        EXPECT_EQ(set(s.set, NumericKeyword::Maximum), Error::NoError) << s.name;
        EXPECT_EQ(set(s.set, NumericKeyword::Minimum), Error::NoError) << s.name;
        EXPECT_EQ(query(s.get), 0) << s.name;
        // Nothing the parser can deliver stops the device.
        EXPECT_EQ(s.set(nullptr, {0}, {}).m_errnumber, Error::MissingParameter) << s.name;
        EXPECT_EQ(set(s.set, 2.5), Error::DataTypeError) << s.name;
        EXPECT_EQ(set(s.set, std::string("UP")), Error::DataTypeError) << s.name;
        EXPECT_EQ(query(s.get), 0) << s.name;
    }
}

TEST_F(CommonCommands, DeviceEnableSummarisesAtOnceButServiceRequestEnableDoesNot) {
    // The bit is set before its enable, so writing the enable must itself work out the summary for
    // the status byte. Reading the event clears it, while the condition stays 64 because the bit
    // is still set.
    ScpiStatus::Device.SetBit(6, true);
    EXPECT_EQ(set(CMD::setDevEnable, 64L), Error::NoError);
    EXPECT_EQ(query(CMD::readStb), 0x02);
    EXPECT_EQ(query(CMD::readDevEvent), 64);
    EXPECT_EQ(query(CMD::readDevEvent), 0);
    EXPECT_EQ(query(CMD::readDevCond), 64);
    EXPECT_EQ(query(CMD::readOperCond), 0);
    EXPECT_EQ(query(CMD::readOperEvent), 0);
}

// The event enable 1 lets the operation complete bit through as 0x20. Reading the event register
// takes the cause away, so the summary falls back to 0 without a further call.
TEST_F(CommonCommands, OperationCompleteReachesTheStatusByteThroughTheEventEnable) {
    EXPECT_EQ(set(CMD::setEse, 1L), Error::NoError);
    EXPECT_EQ(CMD::setOpc(nullptr, {0}, {}).m_errnumber, Error::NoError);
    EXPECT_EQ(query(CMD::readStb), 0x20);
    EXPECT_EQ(query(CMD::readStb), 0x20);
    EXPECT_EQ(query(CMD::readEsr), 1);
    EXPECT_EQ(query(CMD::readEsr), 0);
    EXPECT_EQ(query(CMD::readStb), 0);
    EXPECT_EQ(query(CMD::readOpc), 1);
}

TEST_F(CommonCommands, ClearStatusEmptiesTheErrorQueueOnly) {
    // The 5 is accepted but not stored: the event register reads 1 at the end. No event enable is
    // set, so the status byte has just the error queue to report and drops to 0 once that is
    // empty.
    CMD::setOpc(nullptr, {0}, {5L});
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    EXPECT_EQ(query(CMD::systErrCount), 1);
    EXPECT_EQ(CMD::clearStatus(nullptr, {0}, {}).m_errnumber, Error::NoError);
    EXPECT_EQ(query(CMD::systErrCount), 0);
    EXPECT_EQ(query(CMD::readStb), 0);
    EXPECT_EQ(query(CMD::readEsr), 1);
}

TEST_F(CommonCommands, ErrorQueriesAnswerTheQueueTexts) {
    EXPECT_EQ(queryText(CMD::systErrNext), "0,\"No error\"");
    Error::Signal(Error::Info(Error::UndefinedHeader, "FOO"));
    Error::Signal(Error::Info(Error::MissingParameter));
    Error::Signal(Error::Info(Error::DataOutOfRange));
    EXPECT_EQ(query(CMD::systErrCount), 3);
    EXPECT_EQ(queryText(CMD::systErrNext), "-113,\"Undefined header;FOO\"");
    // The single read above removed the oldest entry, so this answers the two left, joined by a
    // comma.
    EXPECT_EQ(queryText(CMD::systErrAll), "-109,\"Missing parameter\",-222,\"Data out of range\"");
    EXPECT_EQ(query(CMD::systErrCount), 0);
}

TEST_F(CommonCommands, IdentificationNamesDeviceSerialAndVersion) {
    std::string identity = queryText(CMD::getIdn);
    // The length must be settled first, since substr throws when it starts beyond the end.
    ASSERT_EQ(identity.size(), std::string("Kelvo-123456,1.3.0").size()) << identity;
    EXPECT_EQ(identity.substr(0, 6), "Kelvo-");
    // The first character that is no digit, searched from 6, stands at 12, so the serial number is
    // exactly six digits.
    EXPECT_EQ(identity.find_first_not_of("0123456789", 6), 12u);
    EXPECT_EQ(identity.substr(12), ",1.3.0");
}

TEST_F(CommonCommands, ActionsWithoutEffectSucceed) {
    EXPECT_EQ(set(CMD::statusPreset, 7L), Error::NoError);
    EXPECT_EQ(CMD::gotoLocal(nullptr, {0}, {}).m_errnumber, Error::NoError);
    // The 7 given to the preset has not ended up in the filter, which keeps its power-on value.
    EXPECT_EQ(query(CMD::readDevPtr), 0xFFFF);
}

} // namespace
