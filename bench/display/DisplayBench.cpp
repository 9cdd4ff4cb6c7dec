// Bytes the display driver puts on SPI2 and the bus time they take at the panel's clock
// (APB1 42 MHz over the prescaler 2 = 21 MHz), for a full-screen fill, the splash and a line of
// text, from the board's counters; sim_ms is the simulated time the call took, bus waits and
// polling included.
#include "DisplayCost.h"
#include "Fonts.h"
#include "Lcd.h"
#include "RlePicture.h"
#include "Touchscreen.h"

#include <benchmark/benchmark.h>

namespace {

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
