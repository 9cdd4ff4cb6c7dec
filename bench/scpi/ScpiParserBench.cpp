// Parse and execute a mix of ten typical lines through the parser and a command table shaped
// like the instrument's; the parameters' observers do nothing.
//
//   scpi_parser_bench                       Google Benchmark: lines per second, allocations
//   scpi_parser_bench --callgrind-mixes=N   runs N mixes inside kelvo_bench_parse_mixes only,
//                                           for bench/callgrind.sh scpi (instructions per line)
#include "AllocationCounter.h"
#include "Error.h"
#include "QuietFirmware.h"
#include "SampleCommandTable.h"
#include "ScpiParser.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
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

struct NoOpObserver : ParameterObserver {
    void parameterChanged(const Parameter*) override {}
};

// The board, the table and one channel's parser, as the main loop uses them.
struct Bench {
    Bench() {
        bringUpQuietFirmware();
        table = new SampleCommandTable;
        for (Parameter* p : std::initializer_list<Parameter*>{
                 &table->chanpulsedelay, &table->chanpulsepulse, &table->chanpulsepause,
                 &table->chanclockfrequency, &table->chandpulsepulse, &table->triggersource,
                 &table->chanmode}) {
            p->addObserver(&observer);
        }
        for (const char* line : mix) {
            entries.emplace_back(line, line + std::strlen(line) + 1);
        }
        table->bindFormat(parser);
    }

    SampleCommandTable* table;
    ScpiParser parser;
    NoOpObserver observer;
    std::vector<std::vector<unsigned char>> entries;
};

Bench& bench() {
    static Bench instance;
    return instance;
}

} // namespace

extern "C" __attribute__((noinline)) size_t kelvo_bench_parse_mixes(unsigned long mixes) {
    Bench& b = bench();
    size_t bytes = 0;
    for (unsigned long m = 0; m < mixes; ++m) {
        for (const auto& entry : b.entries) {
            b.table->bindFormat(b.parser);
            bytes +=
                b.parser.parse(b.table->commands(), ByteView(entry.data(), entry.size())).size();
        }
    }
    return bytes;
}

static void BM_ParseMix(benchmark::State& state) {
    kelvo_bench_parse_mixes(1); // first-use statics out of the measurement
    const unsigned long before = heapAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvo_bench_parse_mixes(1));
    }
    const double lines = static_cast<double>(state.iterations() * mixLines);
    state.SetItemsProcessed(static_cast<int64_t>(lines));
    state.counters["allocs/line"] =
        benchmark::Counter(static_cast<double>(heapAllocations() - before) / lines);
}
BENCHMARK(BM_ParseMix);

int main(int argc, char** argv) {
    const char* flag = "--callgrind-mixes=";
    if (argc == 2 && std::strncmp(argv[1], flag, std::strlen(flag)) == 0) {
        bench();
        kelvo_bench_parse_mixes(1);
        const unsigned long mixes = std::strtoul(argv[1] + std::strlen(flag), nullptr, 10);
        kelvo_bench_parse_mixes(mixes);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
