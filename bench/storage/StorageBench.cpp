// Save and recall of the settings through the EEPROM: simulated time (bounded by the chip's
// 10 ms page cycles), text length and page writes, for the default settings and for settings
// with every instance written. The parameter set is the sample command table's persistent
// parameters, registered with the instrument's ids.
#include "AppDatabase.h"
#include "Blob.h"
#include "Board/Board.h"
#include "Clock.h"
#include "Led.h"
#include "SampleDatabase.h"
#include "Trace.h"
#include "WatchdogTimer.h"
#include "main.h"

#include <benchmark/benchmark.h>

namespace {

struct Bench {
    Bench() {
        sim::BoardConfig config;
        config.clock = sim::ClockMode::Virtual;
        config.captureConsole = false;
        board = &sim::Board::create(config);
        BoardInit();
        clockInit();
        LedInit();
        TraceSetLevel(TraceLevel::Error);
        WatchdogTimer::Init();
    }
    sim::Board* board = nullptr;
    AppDatabase database;
    SampleDatabase sample{database};
};

Bench& bench() {
    static Bench* instance = new Bench;
    return *instance;
}

void prepare(benchmark::State& state) {
    Bench& b = bench();
    b.database.reset();
    b.sample.table.infodebuglevel.reset();
    if (state.range(0) != 0) {
        b.sample.writeChangedValues();
    }
}

// Runs op once per iteration and reports its simulated milliseconds and page writes.
template <typename Op> void measure(benchmark::State& state, Op op) {
    Bench& b = bench();
    sim::Nanos simulated = 0;
    size_t pages = 0;
    for (auto _ : state) {
        // The main loop refreshes the watchdog between two operations.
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
    state.counters["text_bytes"] = static_cast<double>(Blob::m_data.size());
}

// Argument 0: the default settings; 1: every instance written.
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
