/*
 * Drives the caller's runner in one of two ways: a bare run of a given number of mixes, or a timed
 * benchmark that also counts heap allocations.
 */
#include "AllocationCounter.h"
#include "ScpiMix.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

int runScpiMixBenchmark(int argc, char** argv, const char* name, ScpiMixRunner runMixes) {
    const char* flag = "--callgrind-mixes=";
    if (argc == 2 && std::strncmp(argv[1], flag, std::strlen(flag)) == 0) {
        runMixes(1);
        // Text that is not a number converts to 0, which asks for no measured mixes.
        runMixes(std::strtoul(argv[1] + std::strlen(flag), nullptr, 10));
        return 0;
    }
    benchmark::RegisterBenchmark(name, [runMixes](benchmark::State& state) {
        runMixes(1); // first-use statics out of the measurement
        const unsigned long before = heapAllocations();
        for (auto _ : state) {
            benchmark::DoNotOptimize(runMixes(1));
        }
        // One iteration is one mix of ten lines, so 100 iterations count as 1000 lines.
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
