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
        commands = &startDatabase();
        ParseTable::bindFormat(parser);
        Error::clear();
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
    EXPECT_EQ(run("*RCL"), "-253,\"Corrupt media;Recall storage has wrong format\"")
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

} // namespace
