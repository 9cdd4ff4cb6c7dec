#include "ScpiMix.h"

#include "Board/Heap.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

const char* const kScpiMix[kScpiMixLines] = {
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

std::vector<std::vector<unsigned char>> scpiMixEntries() {
    std::vector<std::vector<unsigned char>> entries;
    for (const char* line : kScpiMix) {
        entries.emplace_back(line, line + std::strlen(line) + 1);
    }
    return entries;
}

int runScpiMixBenchmark(int argc, char** argv, const char* name, ScpiMixRunner runMixes) {
    const char* flag = "--callgrind-mixes=";
    if (argc == 2 && std::strncmp(argv[1], flag, std::strlen(flag)) == 0) {
        runMixes(1);
        runMixes(std::strtoul(argv[1] + std::strlen(flag), nullptr, 10));
        return 0;
    }
    benchmark::RegisterBenchmark(name, [runMixes](benchmark::State& state) {
        runMixes(1); // first-use statics out of the measurement
        const uint64_t before = sim::HeapMonitor::allocations();
        for (auto _ : state) {
            benchmark::DoNotOptimize(runMixes(1));
        }
        const double lines = static_cast<double>(state.iterations() * kScpiMixLines);
        state.SetItemsProcessed(static_cast<int64_t>(lines));
        state.counters["allocs/line"] = benchmark::Counter(
            static_cast<double>(sim::HeapMonitor::allocations() - before) / lines);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
