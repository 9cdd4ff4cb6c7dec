// The whole instrument at its fullest fits the firmware's heap: every list and text at its
// capacity, the largest patterns playing, eight pulse trains of all the durations a client may
// send, every screen and every editor of the settings pages opened from as deep as the screens
// go, a save and a recall. The fixture fails the test at the
// first allocation beyond the budget, which in the build with the chip's sizes is the chip's
// free RAM itself.
#include "Error.h"
#include "InstrumentWalk.h"
#include "RemoteInterfaces.h"
#include "ScreensFixture.h"

#include "Board/Heap.h"

#include <set>
#include <string>

namespace {

// The screens' instrument with the USB device and its remote channels, as start-up builds it.
class FullInstrument : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        startRemoteInterfaces(false);
    }
};

TEST_F(FullInstrument, FitsTheHeapWithEveryListEveryScreenAndEditorASaveAndARecall) {
    std::string failedSteps;
    std::set<std::string> steps;
    const InstrumentWalk::Scpi scpi{parser, *commands};
    InstrumentWalk::run(scpi, [&](const std::string& step) {
        sim::BoardScope harness;
        steps.insert(step);
        if (Error::Count() != 0) {
            failedSteps += step + ": " + Error::All() + "\n";
            Error::clear();
        }
    });
    EXPECT_EQ(failedSteps, "");
    // Eight full pulse trains play; their settings text is longer than a save holds.
    EXPECT_EQ(steps.count("their save, answered -254"), 1u);
    const std::set<tScreenId> catalogue = {1,  2,  3,  4,  5,  8,  9,  10, 11, 12, 13,
                                           14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                           25, 26, 27, 28, 29, 30, 31, 32, 33, 999};
    EXPECT_EQ(InstrumentWalk::screensShown(), catalogue);
    RecordProperty("heap_peak", std::to_string(sim::HeapMonitor::peak()));
    RecordProperty("heap_budget", std::to_string(sim::HeapMonitor::budget()));
}

} // namespace
