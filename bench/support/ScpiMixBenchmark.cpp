#include "AllocationCounter.h"
#include "ScpiMix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each line once more after a warm-up mix, when first-use statics and the parser's working
// storage have their memory.
void printAllocationsPerLine(ScpiMixRunner runMixes, ScpiLineRunner runLine) {
    runMixes(1);
    std::printf("heap allocations of each line of the mix:\n");
    for (size_t line = 0; line < kScpiMixLines; ++line) {
        const unsigned long before = heapAllocations();
        runLine(line);
        std::printf("  %lu  %s\n", heapAllocations() - before, kScpiMix[line]);
    }
}

} // namespace

int runScpiMixBenchmark(int argc, char** argv, const char* name, ScpiMixRunner runMixes,
                        ScpiLineRunner runLine) {
    const char* flag = "--callgrind-mixes=";
    if (argc == 2 && std::strncmp(argv[1], flag, std::strlen(flag)) == 0) {
        runMixes(1);
        runMixes(std::strtoul(argv[1] + std::strlen(flag), nullptr, 10));
        return 0;
    }
    printAllocationsPerLine(runMixes, runLine);
    benchmark::RegisterBenchmark(name, [runMixes](benchmark::State& state) {
        runMixes(1); // first-use statics out of the measurement
        const unsigned long before = heapAllocations();
        for (auto _ : state) {
            benchmark::DoNotOptimize(runMixes(1));
        }
        const double lines = static_cast<double>(state.iterations() * kScpiMixLines);
        state.SetItemsProcessed(static_cast<int64_t>(lines));
        state.counters["allocs/line"] =
            benchmark::Counter(static_cast<double>(heapAllocations() - before) / lines);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
