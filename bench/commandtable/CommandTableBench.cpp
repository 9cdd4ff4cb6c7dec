// Parse and execute the mix of ten typical lines through the instrument's command table, with
// its observers attached and the output off (values are stored and copied into the controller,
// no pattern is generated). The trace level stays at its default ERR, so the error of "FOO?"
// is not traced and the console's simulated UART time stays out of the measurement.
//
//   bench_commandtable                       Google Benchmark: lines per second, allocations
//   bench_commandtable --callgrind-mixes=N   runs N mixes inside kelvo_bench_table_mixes only,
//                                            for bench/callgrind.sh commandtable
#include "AllocationCounter.h"
#include "AppDatabase.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char* const mix[] = {
    "*IDN?",
    "SOUR:CHAN2:PULS:DEL 1E-6;PULS 2E-6;PAUS 3E-6",
    ":CHAN5:CLOC:FREQ 2.5KHZ",
    "CHAN1:CLOC:FREQ? MAX",
    "SYST:ERR?",
    "CHAN3:DPUL:PULS2 20NS",
    "TRIG:SOUR EXT",
    "*ESE 16;*ESE?",
    "FOO?",
    "CHAN8:MODE PULS",
};
constexpr size_t mixLines = sizeof mix / sizeof mix[0];

// The board, the controller, the database with the command table and one channel's parser, as
// after start-up with the output off.
struct Bench {
    Bench() {
        bringUpQuietFirmware();
        SignalGeneration::initialize();
        ParseTable::init(&database);
        database.initialize();
        for (const char* line : mix) {
            entries.emplace_back(line, line + std::strlen(line) + 1);
        }
    }

    AppDatabase database;
    ScpiParser parser;
    std::vector<std::vector<unsigned char>> entries;
};

Bench& bench() {
    static Bench instance;
    return instance;
}

} // namespace

extern "C" __attribute__((noinline)) size_t kelvo_bench_table_mixes(unsigned long mixes) {
    Bench& b = bench();
    size_t bytes = 0;
    for (unsigned long m = 0; m < mixes; ++m) {
        for (const auto& entry : b.entries) {
            // The main loop binds the FORMat commands to the channel's parser before each line.
            ParseTable::setFormatSetfunc(b.parser.m_setValueFunc);
            ParseTable::setFormatBorderSetfunc(b.parser.m_setValueFunc);
            ParseTable::setFormatGetfunc(b.parser.m_getValueFunc);
            ParseTable::setFormatBorderGetfunc(b.parser.m_getValueFunc);
            bytes +=
                b.parser.parse(ParseTable::commands, ByteView(entry.data(), entry.size())).size();
        }
    }
    return bytes;
}

static void BM_CommandTableMix(benchmark::State& state) {
    kelvo_bench_table_mixes(1); // first-use statics out of the measurement
    const unsigned long before = heapAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvo_bench_table_mixes(1));
    }
    const double lines = static_cast<double>(state.iterations() * mixLines);
    state.SetItemsProcessed(static_cast<int64_t>(lines));
    state.counters["allocs/line"] =
        benchmark::Counter(static_cast<double>(heapAllocations() - before) / lines);
}
BENCHMARK(BM_CommandTableMix);

int main(int argc, char** argv) {
    const char* flag = "--callgrind-mixes=";
    if (argc == 2 && std::strncmp(argv[1], flag, std::strlen(flag)) == 0) {
        bench();
        kelvo_bench_table_mixes(1);
        const unsigned long mixes = std::strtoul(argv[1] + std::strlen(flag), nullptr, 10);
        kelvo_bench_table_mixes(mixes);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
