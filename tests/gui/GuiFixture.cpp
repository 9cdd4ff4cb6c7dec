/*
 * Drives display and touch from the test thread: SetUp() prepares the board, trace, watchdog and
 * touchscreen in that order, then tests draw, read back pixels and run main-loop passes. Time is
 * simulated, so the waiting and pass helpers measure it by the HAL tick.
 */
#include "GuiFixture.h"

#include "Board/Ft6336.h"
#include "Commands.h"
#include "MainLoop.h"
#include "Touchscreen.h"
#include "Trace.h"
#include "WatchdogTimer.h"
#include "main.h"

std::vector<Touchscreen::tTapState> RecordingCallback::taps() const {
    std::vector<Touchscreen::tTapState> result;
    for (const Event& event : events) {
        // Ticks are dropped before the comparison, so a state, a tick and the same state again
        // give one entry.
        if (event.tap != Touchscreen::TAP_TICK && (result.empty() || result.back() != event.tap)) {
            result.push_back(event.tap);
        }
    }
    return result;
}

void GuiFixture::SetUp() {
    FirmwareFixture::SetUp();
    bringUp();
    TraceInit();
    WatchdogTimer::Init();
    Touchscreen::init();
}

int GuiFixture::countColour(int x0, int y0, int x1, int y1, uint16_t colour) {
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += pixel(x, y) == colour;
        }
    }
    return count;
}

std::pair<int, int> GuiFixture::spanNot(int y, int x0, int x1, uint16_t colour) {
    int first = -1;
    int last = -1;
    for (int x = x0; x < x1; ++x) {
        if (pixel(x, y) != colour) {
            // Pixels of the colour between two others stay inside the span: differences at columns
            // 10 and 14 give {10, 15}.
            first = first < 0 ? x : first;
            last = x + 1;
        }
    }
    return {first, last};
}

void GuiFixture::paintScreen(uint16_t colour) {
    Touchscreen::setBackgroundColor(colour);
    Touchscreen::fill();
    // Sets the background to 0, whatever it was before the call.
    Touchscreen::setBackgroundColor(0);
}

void GuiFixture::wait(uint32_t ms) {
    // Splits long waits so the watchdog is refreshed after each full second: 2500 ms becomes 1000,
    // 1000 and 500.
    for (; ms > 1000; ms -= 1000) {
        HAL_Delay(1000);
        WatchdogTimer::Refresh();
    }
    HAL_Delay(ms);
}

void GuiFixture::pass() {
    static Commands noCommands;
    mainLoopPass(noCommands);
}

void GuiFixture::runPasses(uint32_t ms) {
    const uint32_t start = HAL_GetTick();
    // The unsigned difference stays right when the tick counter wraps.
    while (HAL_GetTick() - start < ms) {
        pass();
    }
}

void GuiFixture::touch(int x, int y, uint32_t holdMs) {
    board().touch(sim::tapGesture(x, y, holdMs * sim::kMillisecond));
}

void GuiFixture::tap(int x, int y, uint32_t holdMs) {
    touch(x, y, holdMs);
    runPasses(holdMs + 50);
}
