// One generation pass without the wire: eight channel generators and the combination, for
// eight channels whose merged pattern has 7 999 transitions (one below the limit), and a pass
// over the longest pulse train the parameters hold. Reports the time per pass and the heap
// allocations per pass.
#include "AllocationCounter.h"
#include "Clock.h"
#include "ParseTable.h"
#include "Trace.h"
#include "WorstCasePattern.h"
#include "main.h"

#include <benchmark/benchmark.h>

namespace {

bool discardChunk(const PSTickTransitionlist&) { return true; }

// The board and the trace log, once per process.
void bringUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    BoardInit();
    clockInit();
    TraceInit();
    TraceSetLevel(TraceLevel::Error); // the pass's info lines are not what is measured
    PSTOOLS::setChunkDownloadFunction(discardChunk);
}

void BM_GenerationPassWithoutWire(benchmark::State& state) {
    bringUp();
    WorstCasePattern& pass = WorstCasePattern::instance();
    if (!pass.run() || pass.transitions() != WorstCasePattern::kTransitions) {
        state.SkipWithError("the worst case does not merge to its transitions");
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

// The longest pulse train the parameters hold, one channel, repeated to fill the pattern:
// 180 durations of 1 to 2 us, 43 times beside a one-shot pulse of 11.5 ms.
void BM_GenerationPassOfTheLongestPulseTrain(benchmark::State& state) {
    bringUp();
    PSChannel channel(0);
    channel.m_mode = PSChannel::PTRAIN;
    std::vector<double> durations;
    for (size_t i = 0; i < ParseTable::kPulsetrainCapacity; ++i) {
        durations.push_back(1e-6 + static_cast<double>(i) * 5.5e-9);
    }
    channel.m_pulsetrain.setDurations(std::make_shared<const std::vector<double>>(durations));
    PSChannel reference(1); // one long pulse: the train repeats beside it
    reference.m_mode = PSChannel::PULSE;
    reference.m_periodic = 0;
    reference.m_pulse.m_pulse = 0.0115;
    reference.m_pulse.m_pause = 1e-6;
    static PSTOOLS::Cursors cursors;
    PSTickTransitionlist out(4000);
    uint8_t prescale = 0;
    int32_t sequence = 0;
    for (auto _ : state) {
        out.clear();
        cursors[0].begin(channel);
        cursors[1].begin(reference);
        benchmark::DoNotOptimize(PSTOOLS::combineAndTransformTransitionlists(
            cursors, WorstCasePattern::kClock, out, prescale, sequence));
    }
    state.counters["transitions"] = out.transitionCount();
}
BENCHMARK(BM_GenerationPassOfTheLongestPulseTrain)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
