// The firmware's heap, step by step as the instrument is used: start-up, every channel
// configured, the lists at their capacities, a generation pass of nearly 8 000 transitions, one
// at the channel lists' capacity, a save and a recall. Each line gives the peak during the step and
// what stays in use after it, in the host's bytes (see sim::HeapMonitor), against the budget the
// board enforces.
#include "AppDatabase.h"
#include "Board/Board.h"
#include "CommandTableBindings.h"
#include "Error.h"
#include "FPGA.h"
#include "GenerationPass.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "Trace.h"
#include "WatchdogTimer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using HM = sim::HeapMonitor;

struct Instrument {
    AppDatabase database;
    Commands* commands = nullptr;
    ScpiParser parser;

    // The line, and the generation pass the main loop runs after it.
    void run(const std::string& line) {
        WatchdogTimer::Refresh();
        parseLine(parser, *commands, line);
        GenerationPass::runPending();
    }
    void runBlock(const std::string& header, const std::vector<uint8_t>& data) {
        WatchdogTimer::Refresh();
        parseBlock(parser, *commands, header, data);
    }
};

void report(const char* step) {
    std::printf("%-48s %8zu %8zu\n", step, HM::peak(), HM::inUse());
    HM::resetPeak();
}

// The length field of the saved settings' header.
uint32_t savedTextLength(sim::Board& board) {
    const auto& eeprom = board.eeprom().contents();
    return eeprom[4] | eeprom[5] << 8 | eeprom[6] << 16 | static_cast<uint32_t>(eeprom[7]) << 24;
}

// Durations whose texts in the saved settings are as long as they get.
std::vector<uint8_t> longDurations(size_t count) {
    std::vector<uint8_t> bytes(count * sizeof(double));
    for (size_t i = 0; i < count; ++i) {
        const double seconds = 1.2345678901234567e-6 * static_cast<double>(i + 1);
        std::memcpy(bytes.data() + i * sizeof seconds, &seconds, sizeof seconds);
    }
    return bytes;
}

void configureEveryChannel(Instrument& instrument) {
    const char* const settings[] = {
        "INV ON",           "CLOC:FREQ 12.5KHZ", "CLOC:PHAS 33.3", "CLOC:DUTY 25",
        "PULS:DEL 1.5US",   "PULS:PULS 20NS",    "PULS:PAUS 7US",  "DPUL:DEL 3US",
        "DPUL:PULS1 1US",   "DPUL:PULS2 2US",    "DPUL:PAUS1 3US", "DPUL:PAUS2 4US",
        "UART:BITS DBIT7",  "UART:BPS BR9K6",    "UART:CRC EVEN",  "BITS:TBIT 2US",
        "NUMB:VAL -123456", "NUMB:BITS 32",      "NUMB:LSBF OFF",  "NUMB:TBIT 3US",
        "PWM:FREQ 1KHZ",    "PWM:P -45",
    };
    const std::string text(80, 'x');
    const std::string bits(80, '1');
    for (int channel = 1; channel <= 8; ++channel) {
        const std::string prefix = ":CHAN" + std::to_string(channel) + ":";
        for (const char* setting : settings) {
            instrument.run(prefix + setting);
        }
        instrument.run(prefix + "UART:STR '" + text + "'");
        instrument.run(prefix + "BITS:STR '" + bits + "'");
    }
}

} // namespace

int main() {
    std::printf("%-48s %8s %8s\n", "step", "peak", "in use");
    report("process start (static constructors)");

    sim::Board& board = bringUpQuietFirmware();
    startQuietSignalGeneration();
    Instrument instrument;
    instrument.commands = &initCommandTable(&instrument.database);
    ParseTable::infodebuglevel.setValue(TraceLevel::Error, 0);
    instrument.database.initialize();
    instrument.database.recall();
    report("start-up");

    configureEveryChannel(instrument);
    report("every channel configured");

    // All durations the pulse trains may hold: channel 2 takes 14 for the pass below.
    constexpr size_t kSecondTrain = 14;
    instrument.run(":CHAN1:MODE PTR;:CHAN1:PER ON");
    instrument.runBlock(":CHAN1:PTR:DUR",
                        longDurations(ParseTable::kPulsetrainCapacity - kSecondTrain));
    instrument.run(":DPR ON");
    instrument.runBlock(":DPR:DATA", dpDataBlock(0, (ParseTable::kDpDataCapacity - 1) / 2, 10000));
    instrument.run(":DPR OFF");
    report("lists at their capacities");

    // Channel 2 repeats 14 segments of 1 us; channel 3 holds one pulse for 554 of its periods.
    instrument.run(":CHAN2:MODE PTR");
    instrument.run(":CHAN2:PTR:DUR 1US,1US,1US,1US,1US,1US,1US,1US,1US,1US,1US,1US,1US,1US");
    instrument.run(":CHAN3:MODE PULS;:CHAN3:PER OFF;:CHAN3:PULS:PULS 3.875MS;PAUS 3.875MS");
    instrument.run(":CHAN1:MODE OFF;:CLOC:MODE DEF;:SOUR:STAT ON");
    const int transitions = SignalGeneration::getTransitionlist().transitionCount();
    char pass[64];
    std::snprintf(pass, sizeof pass, "generation pass of %d transitions", transitions);
    report(pass);
    instrument.run(":SOUR:STAT OFF;:CHAN2:MODE OFF;:CHAN3:MODE OFF;:CHAN1:MODE PTR;:SOUR:STAT ON");
    report("generation pass over the longest pulse train");
    // Two UART texts of 59 and 39 'U' (60 and 40 frames with their idle frame): every bit of a
    // 'U' frame differs from the one before.
    instrument.run(":SOUR:STAT OFF");
    for (const auto& [channel, length] : {std::pair{1, 59}, std::pair{2, 39}}) {
        const std::string prefix = ":CHAN" + std::to_string(channel) + ":";
        instrument.run(prefix + "MODE UART;" + prefix + "UART:BITS DBIT8;CRC NONE;BPS BR115K2");
        instrument.run(prefix + "UART:STR '" + std::string(length, 'U') + "'");
    }
    instrument.run(":SOUR:STAT ON");
    std::snprintf(pass, sizeof pass, "pass of two UART channels: %d transitions",
                  SignalGeneration::getTransitionlist().transitionCount());
    report(pass);

    instrument.run("*SAV");
    char save[64];
    std::snprintf(save, sizeof save, "save (%u bytes of text)", savedTextLength(board));
    report(save);
    instrument.run("*RCL");
    report("recall");
    std::printf("\nbudget %zu bytes; errors: %s\n", HM::budget(),
                Error::Count() == 0 ? "none" : Error::All().c_str());
    return HM::firstCrossing().happened ? 1 : 0;
}
