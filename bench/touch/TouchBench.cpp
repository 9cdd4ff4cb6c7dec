// The tap query with a finger held on the panel: the simulated time a query takes when it reads
// a report (its I2C transfers at 100 kHz) and when none is waiting, and the share of the main
// loop's time the reads take at the controller's report rate.
#include "Board/Board.h"
#include "QuietFirmware.h"
#include "TouchPanel.h"
#include "stm32f4xx_hal.h"

#include <benchmark/benchmark.h>

namespace {

sim::Board& fingerDown() {
    static sim::Board* board = [] {
        sim::Board* b = &bringUpQuietFirmware();
        tp_init();
        b->touch({{sim::TouchAction::Press, 240, 160}});
        HAL_Delay(1);
        return b;
    }();
    return *board;
}

void measure(benchmark::State& state, bool reportWaiting) {
    sim::Board& board = fingerDown();
    sim::Nanos simulated = 0;
    unsigned long x = 0;
    unsigned long y = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Past the next report, or straight after the query that read it.
        if (reportWaiting) {
            board.cpu().delay(sim::Ft6336::kReportPeriod);
        }
        state.ResumeTiming();
        const sim::Nanos start = board.cpu().now();
        benchmark::DoNotOptimize(Touchscreen::tapDetect(&x, &y));
        simulated += board.cpu().now() - start;
    }
    const double perQuery =
        static_cast<double>(simulated) / static_cast<double>(state.iterations());
    state.counters["sim_us"] = perQuery / 1e3;
    if (reportWaiting) {
        state.counters["loop_share_%"] =
            100.0 * perQuery / static_cast<double>(sim::Ft6336::kReportPeriod);
    }
}

void BM_QueryReadingAReport(benchmark::State& state) { measure(state, true); }
BENCHMARK(BM_QueryReadingAReport)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_QueryWithoutReport(benchmark::State& state) { measure(state, false); }
BENCHMARK(BM_QueryWithoutReport)->Iterations(10000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
