// Main-loop passes per second of host time with nothing to do but the loop (virtual clock).
#include "Board/Board.h"
#include "Board/FirmwareEntry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

void BM_IdleMainLoop(benchmark::State& state) {
    sim::BoardConfig config;
    config.clock = sim::ClockMode::Virtual;
    config.captureConsole = false;
    sim::Board& board = sim::Board::create(config);
    board.powerOn([] { kelvo_firmware_main(); });
    // The firmware runs while this thread sleeps; waiting for its first counted pass keeps
    // start-up out of the rates.
    while (board.cpu().passCount() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    uint64_t passes = 0;
    sim::Nanos simulated = 0;
    for (auto _ : state) {
        // Only differences count, so passes made before the timed loop don't matter.
        uint64_t before = board.cpu().passCount();
        sim::Nanos start = board.cpu().now();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        passes += board.cpu().passCount() - before;
        simulated += board.cpu().now() - start;
    }
    board.powerOff();
    state.counters["passes"] =
        benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
    // Simulated seconds per host second: 30 s simulated in 2 s measured gives 15.
    state.counters["sim_s_per_s"] = benchmark::Counter(
        static_cast<double>(simulated) / sim::kSecond, benchmark::Counter::kIsRate);
}
// Rates divide by wall time here; the CPU time of a thread that mostly sleeps would inflate them.
// Twenty sleeps of 100 ms measure about 2 s.
BENCHMARK(BM_IdleMainLoop)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
