// One generation pass without the wire: eight channel generators and the combination, for
// eight channels whose merged pattern has 7 999 transitions (one below the limit). Reports the
// time per pass and the heap allocations per pass.
#include "AllocationCounter.h"
#include "Clock.h"
#include "Trace.h"
#include "WorstCasePattern.h"
#include "main.h"

#include <benchmark/benchmark.h>

namespace {

bool discardChunk(const PSTickTransitionlist&) { return true; }

void BM_GenerationPassWithoutWire(benchmark::State& state) {
    BoardInit();
    clockInit();
    TraceInit();
    TraceSetLevel(TraceLevel::Error); // the pass's info lines are not what is measured
    PSTOOLS::setChunkDownloadFunction(discardChunk);
    WorstCasePattern pass;
    if (!pass.run() || pass.transitions() != WorstCasePattern::kTransitions) {
        state.SkipWithError("the worst case does not merge to 7999 transitions");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = static_cast<long>(heapAllocations());
        benchmark::DoNotOptimize(pass.run());
        allocations += static_cast<long>(heapAllocations()) - before;
    }
    state.counters["transitions"] = pass.transitions();
    state.counters["allocs/pass"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerationPassWithoutWire)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
