#include "ScreensFixture.h"

#include "Board/Heap.h"
#include "Error.h"
#include "FPGA.h"
#include "GenerationPass.h"
#include "InstrumentWalk.h"
#include "ScpiLine.h"
#include "ScreenParts.h"
#include "SignalGeneration.h"
#include "main.h"

#include <algorithm>
#include <vector>

void ScreensFixture::SetUp() {
    GuiFixture::SetUp();
    ASSERT_TRUE(FPGA::init());
    SignalGeneration::initialize();
    commands = &InstrumentWalk::startScreens(parser);
    Error::clear();
    settle();
}

// The line, and the generation pass the main loop runs after the command service.
std::string ScreensFixture::scpi(const std::string& line) {
    std::string reply = parseLine(parser, *commands, line);
    GenerationPass::runPending();
    return reply;
}

void ScreensFixture::tapOn(Touchscreen::rect area) { InstrumentWalk::tapOn(area); }

void ScreensFixture::settle() { InstrumentWalk::settle(); }

void ScreensFixture::navigate(const NavCmd& cmd) { InstrumentWalk::navigate(cmd); }

void ScreensFixture::open(tScreenId screen, long value, ScreenCallArgs args) {
    navigate(openScreen(screen, value, std::move(args)));
}

void ScreensFixture::openModeScreen(tScreenId screen, unsigned long channel) {
    // The screen's id is also passed as its value, which the tests read back with getValue(). Text
    // and parameter id are the same for whichever mode; the channel, counted from zero, is what
    // differs.
    open(screen, screen, callArgs("Edt Channel Clock", 65, {channel}));
}

::testing::AssertionResult ScreensFixture::shows(Widget& reference) {
    const Touchscreen::rect area = reference.getRect();
    // A label as wide as its text: up to the panel's edge.
    const int x2 = area.x2 < 0 ? sim::Lcd::kWidth : std::min<int>(area.x2, sim::Lcd::kWidth);
    const int y2 = std::min<int>(area.y2, sim::Lcd::kHeight);
    // Transfers still under way must reach the panel before it is read, here and again after the
    // reference is drawn.
    board().spi2().catchUp();
    sim::BoardScope harness; // the test's copy, not the firmware's heap
    std::vector<uint16_t> before;
    for (int y = area.y1; y < y2; ++y) {
        for (int x = area.x1; x < x2; ++x) {
            before.push_back(pixel(x, y));
        }
    }
    // Nothing is restored afterwards: on a mismatch the reference's pixels stay on the panel for
    // later checks.
    reference.draw();
    board().spi2().catchUp();
    size_t i = 0;
    int differing = 0;
    for (int y = area.y1; y < y2; ++y) {
        for (int x = area.x1; x < x2; ++x) {
            differing += pixel(x, y) != before[i++];
        }
    }
    // An empty area has no differing pixel and would otherwise pass as a match.
    if (before.empty()) {
        return ::testing::AssertionFailure() << "the reference covers no pixel";
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differing << " pixels differ from the reference";
}

bool ScreensFixture::isPlain(Touchscreen::rect area, uint16_t colour) {
    // Compares a count with the full area, right and lower edges excluded. Unlike shows() it does
    // not clip, so the rectangle must lie on the panel and have a real right edge.
    return countColour(area.x1, area.y1, area.x2, area.y2, colour) ==
           (area.x2 - area.x1) * (area.y2 - area.y1);
}
