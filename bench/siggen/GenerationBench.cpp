// One generation pass without the wire: eight channel generators and the combination, for
// eight channels whose merged pattern has 7 999 transitions (one below the limit). Reports the
// time per pass and the heap allocations per pass.
#include "Board/Heap.h"
#include "Clock.h"
#include "PSChannel.h"
#include "PSTOOLS.h"
#include "Trace.h"
#include "main.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr double kClock = 200e6;
constexpr double kTick = 1 / kClock;
constexpr int kTargetTransitions = 7999;
// Segment lengths in ticks, twice a prime per channel: the channels' edges rarely meet and are
// never closer than 2 ticks.
constexpr int kSegmentTicks[8] = {202, 206, 214, 218, 226, 254, 262, 274};

bool discardChunk(const PSTickTransitionlist&) { return true; }

struct Pass {
    std::vector<PSChannel> channels;
    std::vector<PSTransitionlist> lists = std::vector<PSTransitionlist>(8);
    PSTickTransitionlist out{4000};
    uint8_t prescale = 0;
    int32_t sequence = 0;

    // Channel i: a one-shot pulse train of segments[i] segments of kSegmentTicks[i] ticks.
    explicit Pass(const std::vector<int>& segments) {
        for (int i = 0; i < 8; ++i) {
            PSChannel& c = channels.emplace_back(static_cast<unsigned char>(i));
            c.m_mode = PSChannel::PTRAIN;
            c.m_periodic = 0;
            c.m_pulsetrain.m_durations = std::make_shared<const std::vector<double>>(
                static_cast<size_t>(segments[i]), kSegmentTicks[i] * kTick);
        }
    }

    bool run() {
        out.clear();
        for (size_t i = 0; i < channels.size(); ++i) {
            channels[i].generate(lists[i]);
        }
        return PSTOOLS::combineAndTransformTransitionlists(lists, kClock, out, prescale, sequence);
    }
    int32_t transitions() const { return out.transitionCount(); }
};

// Segment counts that merge to exactly kTargetTransitions: 1000 on channels 1..7, and as many
// on channel 0 as it takes (its edges are the only ones after the others have ended).
std::vector<int> worstCaseSegments() {
    std::vector<int> segments(8, 1000);
    for (int n = 500; n < 1500; ++n) {
        segments[0] = n;
        Pass pass(segments);
        if (pass.run() && pass.transitions() >= kTargetTransitions) {
            break;
        }
    }
    return segments;
}

void BM_GenerationPassWithoutWire(benchmark::State& state) {
    BoardInit();
    clockInit();
    TraceInit();
    TraceSetLevel(TraceLevel::Error); // the pass's info lines are not what is measured
    PSTOOLS::setChunkDownloadFunction(discardChunk);
    Pass pass(worstCaseSegments());
    if (!pass.run() || pass.transitions() != kTargetTransitions) {
        state.SkipWithError("the worst case does not merge to 7999 transitions");
        return;
    }
    long allocations = 0;
    for (auto _ : state) {
        const long before = static_cast<long>(sim::HeapMonitor::allocations());
        benchmark::DoNotOptimize(pass.run());
        allocations += static_cast<long>(sim::HeapMonitor::allocations()) - before;
    }
    state.counters["transitions"] = pass.transitions();
    state.counters["allocs/pass"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerationPassWithoutWire)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
