// *SAV and *RCL through the instrument's command table: whatever keeps a save or a recall from
// happening reaches the error queue.
#include "EepromFixture.h"
#include "Error.h"
#include "FPGA.h"
#include "ParseTable.h"
#include "SavedSettings.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "Start.h"
#include "Trace.h"

namespace {

class SaveRecallCommands : public EepromFixture {
protected:
    // The start-up steps up to the recall, on a board built with edit.
    template <typename Edit> void startInstrument(Edit edit) {
        rebuild(edit);
        TraceInit();
        FPGA::init();
        SignalGeneration::initialize();
        Error::clear();
        commands = &startDatabase();
        ParseTable::bindFormat(parser);
    }

    // The reply and the errors of a line.
    std::string run(const std::string& line) {
        const std::string reply = parseLine(parser, *commands, line);
        return reply + (Error::Count() == 0 ? std::string() : Error::All());
    }

    Commands* commands = nullptr;
    ScpiParser parser;
};

TEST_F(SaveRecallCommands, WithoutTheEepromBothRaiseAnExecutionError) {
    startInstrument([](sim::BoardConfig& config) { config.eepromAbsent = true; });
    const char* missing = "-251,\"Missing mass storage;EEPROM does not answer\"";
    EXPECT_EQ(run("*SAV"), missing);
    EXPECT_EQ(run("*RCL"), missing);
    EXPECT_EQ(run("*SAV;*ESE 4;*ESE?"), std::string("4\n") + missing)
        << "the error is the command's; the line goes on";
}

TEST_F(SaveRecallCommands, RecallSaysWhyNothingWasRecalled) {
    startInstrument([](sim::BoardConfig&) {});
    EXPECT_EQ(run("*RCL"), "-250,\"Mass storage error;Recall storage has wrong format\"")
        << "a new EEPROM";
    EXPECT_EQ(run(":CHAN2:MODE PULS;*SAV"), "");
    EXPECT_EQ(run(":CHAN2:MODE OFF;*RCL;:CHAN2:MODE?"), "PULS\n");
    ASSERT_TRUE(SavedSettings::markEmpty());
    EXPECT_EQ(run("*RCL"), "-200,\"Execution error;Recall storage is empty\"");
    chip().load(20, {'#'}); // a byte of the text of the copy a recall would take
    chip().load(SavedSettings::copySize + 20, {'#'});
    chip().load(0, {0xCC, 0x6F, 0x34, 0x17});
    EXPECT_EQ(run("*RCL"), "-253,\"Corrupt media;Recall storage damaged\"");
}

// Both copies with a check code whose checksum does not hold: the start queues the damage, a
// record of nothing saved (a new EEPROM) queues nothing.
TEST_F(SaveRecallCommands, DamagedSettingsAtAStartAreQueued) {
    // Marker, length, text, the check code and a wrong CRC.
    const std::string record = std::string("\xCC\x6F\x34\x17\x0A\0\0\0", 8) + "3\t1\n0\t6\n" +
                               std::string("\xF3\xE1\xC7\xA5\0\0\0\0", 8);
    const std::vector<uint8_t> copy(record.begin(), record.end());
    chip().load(0, copy);
    chip().load(SavedSettings::copySize, copy);
    startInstrument([](sim::BoardConfig&) {});
    EXPECT_EQ(run(""), "-253,\"Corrupt media;Recall storage damaged\"");
    EXPECT_EQ(run("SYST:INFO:DEBUG:LEV?"), "INFO\n") << "nothing of the damaged record";
}

TEST_F(SaveRecallCommands, ANewEepromAtAStartQueuesNothing) {
    startInstrument([](sim::BoardConfig&) {});
    EXPECT_EQ(run(""), "");
}

} // namespace
