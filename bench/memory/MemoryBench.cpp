// The firmware's heap, step by step as the instrument is used at its fullest: start-up to the
// main screen with the USB device and its remote channels, every list and text at its capacity,
// the largest patterns playing, every screen and every editor of the settings pages, a save and
// a recall (InstrumentWalk). Each line gives the peak during the step and what stays in use
// after it, in this build's bytes: the chip's in the build with the chip's sizes (build-m32,
// 4-byte pointers and long), the host's otherwise. bench/memory/chip_and_host.sh sets the two
// side by side.
#include "Board/Board.h"
#include "Error.h"
#include "InstrumentWalk.h"
#include "QuietFirmware.h"
#include "RemoteInterfaces.h"
#include "ScpiParser.h"
#include "Touchscreen.h"

#include <cstdio>
#include <string>

namespace {

using HM = sim::HeapMonitor;

// The step's peak and what it leaves in use; the errors it queued, if any.
void report(const std::string& step) {
    std::printf("%-60s %8zu %8zu\n", step.c_str(), HM::peak(), HM::inUse());
    if (Error::Count() != 0) {
        std::printf("  errors: %s\n", Error::All().c_str());
        Error::clear();
    }
    HM::resetPeak();
}

} // namespace

int main() {
    std::printf("%-60s %8s %8s\n",
                sim::kChipSizes ? "step (the chip's bytes)" : "step (the host's bytes)", "peak",
                "in use");
    report("process start (static constructors)");

    bringUpQuietFirmware();
    Touchscreen::init();
    startQuietSignalGeneration();
    ScpiParser parser;
    Commands& commands = InstrumentWalk::startScreens(parser);
    startRemoteInterfaces(false);
    InstrumentWalk::settle();
    report("start-up to the main screen");

    InstrumentWalk::run({parser, commands}, report);
    std::printf("\nbudget %zu bytes\n", HM::budget());
    return HM::firstCrossing().happened ? 1 : 0;
}
