// The firmware's display and touch panel on a brought-up board, driven from the test thread:
// widgets and screens are drawn into the LCD model's memory, taps come from the touch model, and
// main-loop passes run as the firmware's own main loop runs them.
#pragma once

#include "FirmwareFixture.h"
#include "Widget.h"

#include <cstdint>
#include <vector>

// Records every event a widget hands on and answers the tap state answerOn with a command of the
// test's choice.
class RecordingCallback : public IWidgetCallback {
public:
    struct Event {
        unsigned long x;
        unsigned long y;
        Touchscreen::tTapState tap;
        Widget* widget;
    };
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override {
        sim::BoardScope harness; // the test's record, not the firmware's heap
        events.push_back({x, y, tap, widget});
        return tap == answerOn ? answer : NavCmd{};
    }
    // The tap states seen, ticks left out and a state seen in consecutive passes once.
    std::vector<Touchscreen::tTapState> taps() const;

    std::vector<Event> events;
    NavCmd answer;
    Touchscreen::tTapState answerOn = Touchscreen::TAP_RELEASE;
};

class GuiFixture : public FirmwareFixture {
protected:
    void SetUp() override;

    uint16_t pixel(int x, int y) { return board().lcd().pixel(x, y); }
    // Pixels of colour within [x0, x1) x [y0, y1).
    int countColour(int x0, int y0, int x1, int y1, uint16_t colour);
    // The first and one past the last column of row y, within [x0, x1), that is not colour;
    // {-1, -1} when there is none.
    std::pair<int, int> spanNot(int y, int x0, int x1, uint16_t colour);
    void paintScreen(uint16_t colour);

    // Waits in simulated time, keeping the watchdog fed.
    static void wait(uint32_t ms);
    // One main-loop pass, with no remote channels to serve.
    static void pass();
    // Main-loop passes for ms of simulated time.
    static void runPasses(uint32_t ms);
    // A finger on the panel at a screen point for holdMs, then main-loop passes until 50 ms
    // after it was lifted.
    void tap(int x, int y, uint32_t holdMs);
    // A finger on the panel; the passes are left to the test.
    void touch(int x, int y, uint32_t holdMs);
};
