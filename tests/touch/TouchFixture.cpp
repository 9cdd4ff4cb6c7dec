/*
 * Brings up a board for touch tests and turns the tap machine's answers into something a test can
 * compare. A gesture is played, the machine is asked once per pass, and the samples are condensed
 * into stretches of equal state and then into the bare order of states. SetUp has to finish first,
 * since sampling needs the board and its tick.
 */
#include "TouchFixture.h"

#include "Trace.h"
#include "main.h"

void TouchFixture::SetUp() {
    FirmwareFixture::SetUp();
    configure([this](sim::BoardConfig& config) { editBoard(config); });
    bringUp();
    TraceInit();
}

size_t countOf(const std::string& text, const std::string& log) {
    size_t count = 0;
    // Searching on from at + 1 counts overlapping matches too: "aa" is found twice in "aaa".
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

std::vector<TapSample> TouchFixture::sampleTaps(const sim::TouchGesture& gesture, uint32_t ms,
                                                const std::function<void(uint32_t)>& everyMs) {
    board().touch(gesture);
    std::vector<TapSample> samples;
    const uint32_t start = HAL_GetTick();
    // Elapsed time is measured anew from the tick, so a pass whose reads take longer still ends
    // the loop on time.
    for (uint32_t elapsed = 0; elapsed < ms; elapsed = HAL_GetTick() - start) {
        if (everyMs) {
            everyMs(elapsed);
        }
        TapSample sample{0, Touchscreen::TAP_NONE, 0, 0};
        sample.tap = Touchscreen::tapDetect(&sample.x, &sample.y);
        sample.elapsedMs =
            HAL_GetTick() - start; // the tick the machine stepped at: reads come first
        {
            sim::BoardScope harness; // the test's record
            samples.push_back(sample);
        }
        HAL_Delay(1);
    }
    return samples;
}

std::vector<TapRun> TouchFixture::runs(const std::vector<TapSample>& samples) {
    std::vector<TapRun> result;
    for (size_t i = 0; i < samples.size(); ++i) {
        const TapSample& sample = samples[i];
        if (!result.empty() && result.back().tap == sample.tap) {
            ++result.back().passes;
        } else if (!result.empty() || sample.tap != Touchscreen::TAP_NONE) {
            result.push_back({sample.tap, i, sample.elapsedMs, 1});
        }
    }
    return result;
}

std::vector<Touchscreen::tTapState> TouchFixture::sequence(const std::vector<TapRun>& runs) {
    std::vector<Touchscreen::tTapState> taps;
    for (const TapRun& run : runs) {
        taps.push_back(run.tap);
    }
    return taps;
}
