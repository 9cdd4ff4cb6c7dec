// The cost of drawing on the display: bytes put on SPI2, display commands, the bus time those
// bytes take at the panel's clock (APB1 42 MHz over the prescaler 2 = 21 MHz) and the simulated
// time the drawing took, bus waits and polling included; per iteration, from the board's
// counters.
#pragma once

#include "Board/Board.h"
#include "Lcd.h"
#include "QuietFirmware.h"
#include "Touchscreen.h"

#include <benchmark/benchmark.h>

// The board with the display initialised, once per process.
inline sim::Board& display() {
    static sim::Board* board = [] {
        sim::Board* b = &bringUpQuietFirmware();
        Touchscreen::init();
        return b;
    }();
    return *board;
}

// The draw, each time after prepare (not counted).
template <typename Draw, typename Prepare>
void measure(benchmark::State& state, Draw draw, Prepare prepare) {
    sim::Board& board = display();
    uint64_t bytes = 0;
    uint64_t commands = 0;
    sim::Nanos bus = 0;
    sim::Nanos simulated = 0;
    for (auto _ : state) {
        prepare();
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

template <typename Draw> void measure(benchmark::State& state, Draw draw) {
    measure(state, draw, [] {});
}

// A screen's picture as the screen manager draws it, over a panel that the screen before left
// covered all over (here in grey): the worst case of what the picture has to clear.
template <typename View> void measureScreen(benchmark::State& state, View& view) {
    measure(
        state,
        [&] {
            Touchscreen::Picture picture;
            view.show();
        },
        [] { LCD_Fill_Color(0x8430); });
}
