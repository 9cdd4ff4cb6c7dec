// The instrument's own command table: settings written by SCPI commands, saved with *SAV,
// and restored by the recall at the next start in a new process.
#include "Blob.h"
#include "Board/Board.h"
#include "Commands.h"
#include "Database.h"
#include "Error.h"
#include "FPGA.h"
#include "GenerationPass.h"
#include "NewProcessFixture.h"
#include "ParseTable.h"
#include "SampleDatabase.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "Start.h"
#include "Trace.h"

namespace {

// The start-up steps up to the recall, and a parser reaching the command table.
struct Instrument {
    // Runs the steps in start-up order; the trace, the FPGA and the signal generation are ready
    // before the database starts.
    Instrument() {
        TraceInit();
        FPGA::init();
        SignalGeneration::initialize();
        // This includes the recall, so a newly built Instrument already holds the settings of the
        // last save. The second phases rely on that and compare right after construction.
        commands = &startDatabase();
        ParseTable::bindFormat(parser);
    }

    // The line, and the generation pass the main loop runs after it when settings changed.
    std::string run(const std::string& line) {
        std::string reply = parseLine(parser, *commands, line);
        GenerationPass::runPending();
        return reply;
    }

    // The records of every registered persistent parameter: all stored instances exactly.
    static std::string persistentState() {
        StringStorage text;
        Blob blob(text);
        for (Parameter* p : persistent()) {
            p->Serialize(blob);
        }
        return text.text();
    }
    // Whether the parameter's record carries stored instances: its header count is not 0.
    static bool holdsInstances(Parameter* p) {
        StringStorage record;
        Blob blob(record);
        p->Serialize(blob);
        const std::string& text = record.text();
        const size_t tab = text.find('\t');
        return text.compare(tab + 1, text.find('\n') - tab - 1, "0") != 0;
    }
    static std::vector<Parameter*> persistent() {
        std::vector<Parameter*> result;
        for (uint32_t id = 0; id < 1000; ++id) {
            Parameter* p = getDatabase()->lookup(id);
            if (p != nullptr && p->isPersistent()) {
                result.push_back(p);
            }
        }
        return result;
    }

    // What the FPGA model was told: clock dividers, trigger, marker, inversion, the pattern.
    static std::string fpgaState() {
        // The state becomes plain text so that one process can write it to a file and the next can
        // compare it.
        const sim::Fpga& fpga = sim::Board::instance().fpga();
        std::string text = std::to_string(fpga.clock().M) + "/" + std::to_string(fpga.clock().D) +
                           "/" + std::to_string(fpga.clock().O) + " periodic " +
                           std::to_string(fpga.periodic()) + " invert " +
                           std::to_string(fpga.invertMask()) + " trigger " +
                           std::to_string(static_cast<int>(fpga.triggerSource())) + "/" +
                           std::to_string(static_cast<int>(fpga.triggerEdge())) + " marker " +
                           std::to_string(fpga.markerWidth()) + " pattern";
        for (const sim::FpgaSegment& segment : fpga.pattern()) {
            // Each segment appears as state:ticks, in playing order, so a change in either shows
            // up in the comparison.
            text += " " + std::to_string(segment.state) + ":" + std::to_string(segment.ticks);
        }
        return text;
    }

    Commands* commands = nullptr;
    ScpiParser parser;
};

// Covers switches, numbers with units, mnemonics, strings with both kinds of quotes, a list and
// the lowest 32-bit integer. A new line here must run without an error, because the first test
// checks the error count after each one.
const char* const kSettings[] = {
    "SYST:INFO:DEBUG:LEV DEBUG",
    "SYST:SCR:SAV:STAT OFF",
    "SYST:SCR:SAV:TIME 2",
    ":PER OFF",
    ":CLOC:MODE USER",
    ":CLOC 150MHZ",
    "TRIG:SOUR EXT",
    "TRIG:EDGE FALL",
    ":CHAN1:MODE PULS",
    ":CHAN1:PULS:DEL 1.5US",
    ":CHAN1:PULS:PULS 20NS",
    ":CHAN2:MODE CLOC",
    ":CHAN2:CLOC:FREQ 12.5KHZ",
    ":CHAN2:CLOC:PHAS 33.3",
    ":CHAN2:INV ON",
    ":CHAN3:MODE DPUL",
    ":CHAN3:DPUL:PULS2 3US",
    ":CHAN3:DPUL:PAUS1 7US",
    ":CHAN4:MODE UART",
    ":CHAN4:UART:STR 'Hello, \"world\"'",
    ":CHAN4:UART:BPS BR9K6",
    ":CHAN4:UART:CRC EVEN",
    ":CHAN5:BITS:STR '0110100111'",
    ":CHAN5:BITS:TBIT 2US",
    ":CHAN6:PTR:DUR 1E-6,2.5E-6,0.001",
    ":CHAN7:NUMB:VAL -2147483648",
    ":CHAN7:NUMB:BITS 32",
    ":CHAN7:NUMB:LSBF OFF",
    ":CHAN8:PWM:FREQ 1KHZ",
    ":CHAN8:PWM:P -45",
    ":CHAN8:PER OFF",
};

using InstrumentSettings = NewProcessFixture;

TEST_F(InstrumentSettings, SavedByCommandAndRestoredAtTheNextStart) {
    ASSERT_TRUE(inNewProcess([this] {
        Instrument instrument;
        const std::string defaults = Instrument::persistentState();
        // Errors from the start-up must not be blamed on the first setting.
        Error::clear();
        for (const char* line : kSettings) {
            instrument.run(line);
            EXPECT_EQ(Error::Count(), 0) << line << ": " << Error::All();
            // Emptied after each line, so one refused command is reported once and not again for
            // those that follow.
            Error::clear();
        }
        instrument.run("*SAV");
        const std::string saved = Instrument::persistentState();
        // If the commands had changed nothing, the next phase would pass even without a recall.
        EXPECT_NE(saved, defaults);
        // The phase runs in a forked child, so a captured variable would not carry the text over;
        // a file in the state directory does.
        writeFile("saved", saved);
    }));
    ASSERT_TRUE(inNewProcess([this] {
        Instrument instrument;
        EXPECT_EQ(Instrument::persistentState(), readFile("saved"));
        // The level was set by command in the first process, so the recall must have reached the
        // trace and not just the parameter.
        EXPECT_EQ(TraceGetLevel(), TraceLevel::Debug);
        EXPECT_EQ(instrument.run(":CHAN4:UART:STR?"), "\"Hello, \"world\"\"\n");

        // A recall on command notifies each persistent parameter holding instances once.
        CountingObserver observer;
        for (Parameter* p : Instrument::persistent()) {
            p->addObserver(&observer);
        }
        // The observers were added after the recall at start-up, so they count this one alone.
        instrument.run("*RCL");
        for (Parameter* p : Instrument::persistent()) {
            EXPECT_EQ(observer.calls[p->getId()], Instrument::holdsInstances(p) ? 1 : 0)
                << p->getId();
        }
        // Without a lower limit the loop above would also pass if no parameter held any instances.
        EXPECT_GE(observer.total(), 25);
        EXPECT_EQ(Instrument::persistentState(), readFile("saved"));
    }));
}

// On channel 1, 1.5 us delay, 20 ns pulse and 8.48 us pause add up to 10 us, which is also the
// period of 100 kHz on channel 2.
TEST_F(InstrumentSettings, SavedPatternPlaysAgainAtTheNextStart) {
    // A pulse and a clock of one common period of 10 us, inverted, externally triggered.
    const char* const settings[] = {
        ":CLOC:MODE USER",       ":CLOC 150MHZ",
        "TRIG:SOUR EXT",         "TRIG:EDGE FALL",
        ":CHAN1:MODE PULS",      ":CHAN1:PULS:DEL 1.5US",
        ":CHAN1:PULS:PULS 20NS", ":CHAN1:PULS:PAUS 8.48US",
        ":CHAN2:MODE CLOC",      ":CHAN2:CLOC:FREQ 100KHZ",
        ":CHAN2:CLOC:PHAS 33.3", ":CHAN2:INV ON",
    };
    ASSERT_TRUE(inNewProcess([&] {
        Instrument instrument;
        for (const char* line : settings) {
            instrument.run(line);
        }
        instrument.run("*SAV");
        instrument.run(":STATE ON"); // as start-up does after the recall
        EXPECT_EQ(Error::Count(), 0) << Error::All();
        // Two empty patterns would compare as equal in the next phase.
        EXPECT_FALSE(sim::Board::instance().fpga().pattern().empty());
        writeFile("pattern", Instrument::fpgaState());
    }));
    ASSERT_TRUE(inNewProcess([this] {
        Instrument instrument;
        instrument.run(":STATE ON");
        EXPECT_EQ(Instrument::fpgaState(), readFile("pattern"));
    }));
}

TEST_F(InstrumentSettings, FactoryPresetByCommandStartsWithEmptyStorageAndDefaults) {
    ASSERT_TRUE(inNewProcess([this] {
        Instrument instrument;
        // Taken before the first command, while the board is still new, as the reference for the
        // state after the preset.
        writeFile("defaults", Instrument::persistentState());
        for (const char* line : kSettings) {
            instrument.run(line);
        }
        instrument.run("*SAV");
        // The preset ends in a software reset and does not return, so it needs runUntilStop around
        // it.
        auto cause = runUntilStop([&] {
            bringUp();
            instrument.run("SYST:FPR");
        });
        EXPECT_EQ(cause, sim::StopCause::SoftwareReset);
    }));
    ASSERT_TRUE(inNewProcess([this] {
        Instrument instrument;
        // Default values alone could also come from records without instances; this message shows
        // that the storage itself is empty.
        EXPECT_NE(console().find("  Recall storage is empty\r\n"), std::string::npos);
        EXPECT_EQ(Instrument::persistentState(), readFile("defaults"));
    }));
}

} // namespace
