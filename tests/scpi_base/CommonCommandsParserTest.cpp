// The common, error-queue and STATus commands as a host sends them, through the parser, with
// a command table shaped like the instrument's rows for these commands.
#include "Commands.h"
#include "CommonCommands.h"
#include "FirmwareFixture.h"
#include "ScalarParameters.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "ScpiStatus.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Keeps the status bytes in order of arrival, so a test sees how often it was notified as well as
// with what.
struct RecordingObserver : ISrqObserver {
    void notifySrq(unsigned char statusByte) override { bytes.push_back(statusByte); }
    std::vector<unsigned char> bytes;
};

// A line passes from parseLine to the matching row of m_table, whose third entry runs a setting
// and whose fourth answers a query. A null entry means that form does not exist, and sending it
// gives -102, as with *CLS? and *ESR 1.
class CommonCommandsThroughParser : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        // *OPC is sent both with and without a number, so its parameter must be allowed to be
        // absent.
        optionalintpara.setOptional(true);
        commands.reserve(m_table.size());
        for (const Command& command : m_table) {
            commands.add(&command);
        }
    }

    // One queue entry: the line and the zero byte that ends it.
    std::string send(const std::string& line) { return parseLine(parser, commands, line); }

    // Equal limits of 0 and 0 do not restrict the value: *ESE 300 and *SRE -1 get through to the
    // handlers, which cut them to the register's width.
    IntParameter intpara{{1}, 0, 0, 0};
    IntParameter optionalintpara{{1}, 0, 0, 0};
    StringParameter stringpara{{1}, "\"'", '"', nullptr, ""};
    Parameter* const intList[2] = {&intpara, nullptr};
    Parameter* const optionalIntList[2] = {&optionalintpara, nullptr};
    Parameter* const stringList[2] = {&stringpara, nullptr};
    // The lists end in a null pointer, so a command without parameters has a list of just that.
    Parameter* const noneList[1] = {nullptr};
    const ConstPointerVector<Parameter* const> intarglist{intList};
    const ConstPointerVector<Parameter* const> optionalintarglist{optionalIntList};
    const ConstPointerVector<Parameter* const> stringarglist{stringList};
    const ConstPointerVector<Parameter* const> emptyarglist{noneList};

    // The lower-case part of a word may be left out and the part in brackets may be absent, so
    // SYST:ERR? and SYST:ERR:NEXT? reach the same row. The array size has to follow the number of
    // rows.
    const std::array<Command, 22> m_table{{
        {"*CLS", &emptyarglist, CMD::clearStatus, nullptr},
        {"*ESE", &intarglist, CMD::setEse, CMD::readEse},
        {"*ESR", &intarglist, nullptr, CMD::readEsr},
        {"*IDN", &stringarglist, nullptr, CMD::getIdn},
        {"*OPC", &optionalintarglist, CMD::setOpc, CMD::readOpc},
        {"*STB", &intarglist, nullptr, CMD::readStb},
        {"*SRE", &intarglist, CMD::setSre, CMD::readSre},
        {"&GTL", &emptyarglist, CMD::gotoLocal, nullptr},
        {"SYSTem:ERRor:COUNt", &intarglist, nullptr, CMD::systErrCount},
        {"SYSTem:ERRor:ALL", &stringarglist, nullptr, CMD::systErrAll},
        {"SYSTem:ERRor[:NEXT]", &stringarglist, nullptr, CMD::systErrNext},
        {"STATus:PRESet", &intarglist, CMD::statusPreset, nullptr},
        {"STATus:DEVice:CONDition", &intarglist, nullptr, CMD::readDevCond},
        {"STATus:OPERation:CONDition", &intarglist, nullptr, CMD::readOperCond},
        {"STATus:DEVice:EVEnt", &intarglist, nullptr, CMD::readDevEvent},
        {"STATus:OPERation:EVEnt", &intarglist, nullptr, CMD::readOperEvent},
        {"STATus:DEVice:ENAB", &intarglist, CMD::setDevEnable, CMD::readDevEnable},
        {"STATus:OPERation:ENAB", &intarglist, CMD::setOperEnable, CMD::readOperEnable},
        {"STATus:DEVice:NTRansition", &intarglist, CMD::setDevNtr, CMD::readDevNtr},
        {"STATus:OPERation:NTRansition", &intarglist, CMD::setOperNtr, CMD::readOperNtr},
        {"STATus:DEVice:PTRansition", &intarglist, CMD::setDevPtr, CMD::readDevPtr},
        {"STATus:OPERation:PTRansition", &intarglist, CMD::setOperPtr, CMD::readOperPtr},
    }};

    Commands commands;
    ScpiParser parser;
};

struct Exchange {
    const char* line;
    const char* response;
};

TEST_F(CommonCommandsThroughParser, SettingsAndTheirQueries) {
    // The lines run in order on the same registers. Answers within a line are joined by commas,
    // and a line without a query answers nothing. 300 is 256 + 44, so 8 bits keep 44; 70000 is
    // 65536 + 4464, so 16 bits keep 4464.
    const Exchange exchanges[] = {
        {"*ESE?;*SRE?", "0,0\n"},
        {"*ese 300;*ESE?", "44\n"}, // cut to 8 bits
        {"*SRE -1;*SRE?", "255\n"},
        {"*SRE MIN;*SRE?", "0\n"},
        {"*ESE MAX;*ESE?", "255\n"},
        {"*ESE DEF;*ESE?", "0\n"},
        {"STAT:DEV:PTR 3;PTR?", "3\n"},
        {"STAT:DEV:PTR DEF;PTR?", "65535\n"},
        {"STAT:OPER:NTR 70000;NTR?", "4464\n"}, // cut to 16 bits
        {"STAT:OPER:ENAB max;ENAB?", "65535\n"},
        {"STAT:OPER:COND?", "0\n"},
        {"*OPC?", "1\n"},
        {"*OPC;*OPC 7;&GTL", ""},
        {"STAT:PRES 1", ""},
        {"SYST:ERR:COUN?", "0\n"},
    };
    for (const Exchange& e : exchanges) {
        EXPECT_EQ(send(e.line), e.response) << e.line;
    }
    EXPECT_EQ(Error::Count(), 0u) << Error::All();
}

// *ESE 4 runs before the unknown FOO and keeps its effect; *SRE 4 comes after it and is skipped,
// hence 4,0.
TEST_F(CommonCommandsThroughParser, UnitsAfterAFailingUnitDoNotRun) {
    EXPECT_EQ(send("*ESE 4;FOO;*SRE 4"), "");
    EXPECT_EQ(send("*ESE?;*SRE?"), "4,0\n");
    EXPECT_EQ(Error::Next(), "-113,\"Undefined header;FOO\"");
}

// After :SYST:ERR? the unit COUN? is looked up as SYST:COUN?, beside ERR and not below it, and no
// row has that header. The answer of the first unit is still sent.
TEST_F(CommonCommandsThroughParser, RelativeHeadersHangBelowTheLastAbsoluteHeader) {
    EXPECT_EQ(send(":SYST:ERR?;COUN?"), "\"0,\"No error\"\"\n");
    EXPECT_EQ(Error::Count(), 1u);
    // Searching backwards from position 0 finds the text only at the very start, so this is a
    // prefix check.
    EXPECT_EQ(Error::Next().rfind("-113,", 0), 0u);
}

TEST_F(CommonCommandsThroughParser, ErrorQueriesAnswerQuotedTexts) {
    EXPECT_EQ(send("SYST:ERR?"), "\"0,\"No error\"\"\n");
    // The names differ because a repeat of the newest error is dropped. FOO0 to FOO9 fill the ten
    // places, FOO10 becomes the overflow entry and FOO11 is lost, which makes 11.
    for (int i = 0; i < 12; ++i) {
        send("FOO" + std::to_string(i));
    }
    EXPECT_EQ(send("SYST:ERR:COUN?"), "11\n");
    EXPECT_EQ(send("SYST:ERR:NEXT?"), "\"-113,\"Undefined header;FOO0\"\"\n");
    // FOO0 is already taken, so nine more reads bring the overflow entry to the front.
    for (int i = 1; i < 10; ++i) {
        send("SYST:ERR?");
    }
    EXPECT_EQ(send("SYST:ERR?"), "\"-350,\"Queue overflow;Error queue full\"\"\n");
    send("FOO");
    send("BAR");
    EXPECT_EQ(send("SYST:ERR:ALL?"),
              "\"-113,\"Undefined header;FOO\",-113,\"Undefined header;BAR\"\"\n");
    EXPECT_EQ(send("*STB?"), "0\n");
}

TEST_F(CommonCommandsThroughParser, ServiceRequestOnEveryErrorOnceEnabled) {
    RecordingObserver usbtmc;
    ScpiStatus::registerSrqObserver(&usbtmc);
    send("*SRE 4");
    EXPECT_TRUE(usbtmc.bytes.empty());
    send("FOO");
    send("BAR");
    // 0x44 is the error queue bit 0x04 with the request bit 0x40. BAR arrives while the queue bit
    // is still set from FOO and notifies again all the same.
    EXPECT_EQ(usbtmc.bytes, (std::vector<unsigned char>{0x44, 0x44}));
    // The observer is a local, so it must be unregistered before the test returns. An ASSERT above
    // this line could leave early and skip it.
    ScpiStatus::unregisterSrqObserver(&usbtmc);
}

TEST_F(CommonCommandsThroughParser, OperationCompleteAndTheStandardEventRegister) {
    EXPECT_EQ(send("*ESE 1;*OPC"), "");
    // Operation complete is bit 0 of the event register; with *ESE 1 it shows as bit 5, 32, in the
    // status byte. Reading the status byte does not clear it, while *ESR? below does.
    EXPECT_EQ(send("*STB?;*STB?"), "32,32\n");
    EXPECT_EQ(send("*CLS"), "");
    EXPECT_EQ(send("*ESR?"), "1\n"); // *CLS leaves the registers
    EXPECT_EQ(send("*ESR?;*STB?"), "0,0\n");
}

TEST_F(CommonCommandsThroughParser, DeviceEventsAndTheirEnable) {
    // The rising edge is latched under the power-on transition filters, so the event outlives the
    // condition. Enabling bit 6 afterwards still raises bit 1 of the status byte, until the event
    // register is read.
    ScpiStatus::Device.SetBit(6, true); // the start edge
    ScpiStatus::Device.ClearBit(6);
    EXPECT_EQ(send("STAT:DEV:ENAB 64;*STB?"), "2\n");
    EXPECT_EQ(send("STAT:DEV:EVE?;EVE?"), "64,0\n");
    EXPECT_EQ(send("*STB?"), "0\n");
}

struct Rejection {
    const char* line;
    int error;
};

TEST_F(CommonCommandsThroughParser, MalformedSettingsAreRejectedAndChangeNothing) {
    // 4294967300 is 2 to the power 32 plus 4, so a wrapped value would show up as 4 in the last
    // query.
    const Rejection rejections[] = {
        {"STAT:PRES", -109}, {"*ESE 4294967300", -224}, // outside 32 bits: rejected, never wrapped
        {"*SRE 1.5", -102},  {"*ESR 1", -102},          {"*CLS?", -102},
    };
    for (const Rejection& r : rejections) {
        send(r.line);
        // Taking the entry out below leaves an empty queue for the next line, which this count
        // depends on.
        ASSERT_EQ(Error::Count(), 1u) << r.line;
        std::string text = Error::Next();
        EXPECT_EQ(text.rfind(std::to_string(r.error) + ",", 0), 0u) << r.line << text;
    }
    EXPECT_EQ(send("*ESE?;*SRE?"), "0,0\n");
}

// The serial number belongs to the board, so only the length and the text around it are compared.
TEST_F(CommonCommandsThroughParser, IdentificationIsAQuotedText) {
    std::string answer = send("*idn?");
    EXPECT_EQ(answer.size(), std::string("\"Kelvo-123456,1.3.0\"\n").size()) << answer;
    EXPECT_EQ(answer.rfind("\"Kelvo-", 0), 0u) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 8), ",1.3.0\"\n") << answer;
}

} // namespace
