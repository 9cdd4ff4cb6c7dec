// The touch controller model and the firmware's touch driver on a brought-up board, called on
// the test thread: the test's own HAL_Delay calls let simulated time pass, with the
// controller's interrupts served as they come.
#pragma once

#include "FirmwareFixture.h"
#include "Touchscreen.h"

#include <cstdint>
#include <functional>
#include <vector>

// The tap query as a main loop pass makes it.
struct TapSample {
    uint32_t elapsedMs; // ticks since sampling began, at the step
    Touchscreen::tTapState tap;
    unsigned long x;
    unsigned long y;
};

// A state of the tap machine and the passes it lasted.
struct TapRun {
    Touchscreen::tTapState tap;
    size_t firstSample;
    uint32_t fromMs;
    uint32_t passes;
};

// How often text occurs in log.
size_t countOf(const std::string& text, const std::string& log);

class TouchFixture : public FirmwareFixture {
protected:
    void SetUp() override;
    // Changes the board's configuration before bring-up.
    virtual void editBoard(sim::BoardConfig&) {}

    sim::Ft6336& controller() { return board().touchController(); }
    size_t consoleCount(const std::string& text) const { return countOf(text, console()); }

    // Plays the gesture and asks the tap machine once a millisecond (and the time its reads
    // take) for ms; before each query everyMs, when given, gets the time elapsed.
    std::vector<TapSample> sampleTaps(const sim::TouchGesture& gesture, uint32_t ms,
                                      const std::function<void(uint32_t)>& everyMs = {});
    // The runs of equal states, the leading run of TAP_NONE left out.
    static std::vector<TapRun> runs(const std::vector<TapSample>& samples);
    static std::vector<Touchscreen::tTapState> sequence(const std::vector<TapRun>& runs);
};
