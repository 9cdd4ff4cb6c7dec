// Bytes the display driver puts on SPI2 and the bus time they take at the panel's clock
// (APB1 42 MHz over the prescaler 2 = 21 MHz), for a full-screen fill, the splash and a line of
// text, from the board's counters; sim_ms is the simulated time the call took, bus waits and
// polling included.
#include "Board/Board.h"
#include "Fonts.h"
#include "Lcd.h"
#include "QuietFirmware.h"
#include "RlePicture.h"
#include "Touchscreen.h"

#include <benchmark/benchmark.h>

namespace {

sim::Board& display() {
    static sim::Board* board = [] {
        sim::Board* b = &bringUpQuietFirmware();
        Touchscreen::init();
        return b;
    }();
    return *board;
}

template <typename Draw> void measure(benchmark::State& state, Draw draw) {
    sim::Board& board = display();
    uint64_t bytes = 0;
    uint64_t commands = 0;
    sim::Nanos bus = 0;
    sim::Nanos simulated = 0;
    for (auto _ : state) {
        board.lcd().clearCounters();
        const uint64_t sentBefore = board.spi2().bytesSent();
        const sim::Nanos start = board.cpu().now();
        draw();
        simulated += board.cpu().now() - start;
        const uint64_t sent = board.spi2().bytesSent() - sentBefore;
        bytes += sent;
        bus += board.spi2().busTime(sent);
        commands += board.lcd().counters().commands;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["spi_bytes"] = static_cast<double>(bytes) / n;
    state.counters["commands"] = static_cast<double>(commands) / n;
    state.counters["bus_ms"] = static_cast<double>(bus) / 1e6 / n;
    state.counters["sim_ms"] = static_cast<double>(simulated) / 1e6 / n;
    state.counters["spi_MHz"] = static_cast<double>(board.spi2().clockHz()) / 1e6;
}

void BM_FullScreenFill(benchmark::State& state) {
    uint16_t color = 0;
    measure(state, [&] { LCD_Fill_Color(color += 0x0841); });
}
BENCHMARK(BM_FullScreenFill)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_Splash(benchmark::State& state) {
    measure(state, [] { LCD_DrawRleImage(0, 0, RlePicture.width, RlePicture.height, RlePicture); });
}
BENCHMARK(BM_Splash)->Iterations(10)->Unit(benchmark::kMillisecond);

// A title bar's worth of text: 27 glyphs of the main font in one line.
void BM_TextLine(benchmark::State& state) {
    Touchscreen::FontCache font(&Font_NotoMono16x25);
    measure(state, [] {
        Touchscreen::writeString({0, 0, 480, 26}, "Channel 1: Pulse 1.000 us", ALIGN_LEFT, {1, 1});
    });
}
BENCHMARK(BM_TextLine)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
