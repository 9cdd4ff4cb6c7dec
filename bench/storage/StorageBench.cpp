// Save and recall of the instrument's settings through the EEPROM: simulated time (bounded by
// the chip's 10 ms page cycles and the 100 kHz bus), text length and page writes, for the
// default settings and for settings with every channel configured. The instrument's own
// command table is registered as start-up does it; generation stays off.
#include "AppDatabase.h"
#include "Blob.h"
#include "Board/Board.h"
#include "CommandTableBindings.h"
#include "Commands.h"
#include "Error.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "WatchdogTimer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

struct Bench {
    Bench() {
        board = &bringUpQuietFirmware();
        startQuietSignalGeneration();
        commands = &initCommandTable(&database);
        database.initialize();
    }

    void run(const std::string& line) { parseLine(parser, *commands, line); }

    sim::Board* board = nullptr;
    AppDatabase database;
    Commands* commands = nullptr;
    ScpiParser parser;
};

Bench& bench() {
    static Bench* instance = new Bench;
    return *instance;
}

// Every channel-specific setting written, with texts of a realistic length.
void configureEveryChannel() {
    const char* const settings[] = {
        "MODE PULS",
        "PER OFF",
        "INV ON",
        "CLOC:FREQ 12.5KHZ",
        "CLOC:PHAS 33.3",
        "CLOC:DUTY 25",
        "PULS:DEL 1.5US",
        "PULS:PULS 20NS",
        "PULS:PAUS 7US",
        "DPUL:DEL 3US",
        "DPUL:PULS1 1US",
        "DPUL:PULS2 2US",
        "DPUL:PAUS1 3US",
        "DPUL:PAUS2 4US",
        "UART:BITS DBIT7",
        "UART:BPS BR9K6",
        "UART:CRC EVEN",
        "UART:STR 'Hello, world'",
        "BITS:TBIT 2US",
        "BITS:STR '0110100111010011'",
        "PTR:DUR 1E-6,2.5E-6,0.001,3E-7",
        "NUMB:VAL -123456789",
        "NUMB:BITS 32",
        "NUMB:LSBF OFF",
        "NUMB:TBIT 3US",
        "PWM:FREQ 1KHZ",
        "PWM:P -45",
    };
    for (int channel = 1; channel <= 8; ++channel) {
        for (const char* setting : settings) {
            bench().run(":CHAN" + std::to_string(channel) + ":" + setting);
        }
    }
}

void prepare(benchmark::State& state) {
    Error::clear();
    bench().run("*RST");
    if (state.range(0) != 0) {
        configureEveryChannel();
    }
    if (Error::Count() != 0) {
        state.SkipWithError(Error::All().c_str());
    }
}

// Runs op once per iteration and reports its simulated milliseconds and page writes.
template <typename Op> void measure(benchmark::State& state, Op op) {
    Bench& b = bench();
    sim::Nanos simulated = 0;
    size_t pages = 0;
    for (auto _ : state) {
        // The main loop refreshes the watchdog between two commands.
        WatchdogTimer::Refresh();
        const size_t pagesBefore = b.board->eeprom().pageWrites().size();
        const sim::Nanos start = b.board->cpu().now();
        op();
        simulated += b.board->cpu().now() - start;
        pages += b.board->eeprom().pageWrites().size() - pagesBefore;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["sim_ms"] = static_cast<double>(simulated) / 1e6 / n;
    state.counters["pages"] = static_cast<double>(pages) / n;
    // The length field of the saved settings' header.
    const auto& eeprom = b.board->eeprom().contents();
    state.counters["text_bytes"] = static_cast<double>(
        eeprom[4] | eeprom[5] << 8 | eeprom[6] << 16 | static_cast<uint32_t>(eeprom[7]) << 24);
}

// Argument 0: the default settings; 1: every channel configured.
void BM_Save(benchmark::State& state) {
    prepare(state);
    measure(state, [] { bench().database.save(); });
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_Recall(benchmark::State& state) {
    prepare(state);
    bench().database.save();
    measure(state, [] { bench().database.recall(); });
}
BENCHMARK(BM_Recall)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
