// An image for QEMU's mps2-an386 that grows the main stack past its guard, as a runaway
// recursion would, and then runs a pass of the main loop, which finds the guard broken and ends
// in the fatal error StackOverflow: the code goes to the scratchpad and the firmware halts until
// the watchdog resets the machine. The next start's restart bookkeeping shows the code, and the
// image prints what it learned and exits. Output by semihosting.
#include "Clock.h"
#include "Commands.h"
#include "MainLoop.h"
#include "ParseTable.h"
#include "RestartRecord.h"
#include "Trace.h"
#include "WatchdogTimer.h"
#include "main.h"
#include "platform_hooks.h"

#include <cstdio>
#include <cstdlib>

extern "C" void initialise_monitor_handles();

namespace {

// 256 bytes a level: 40 levels take the stack well below its 8 KiB.
// Each frame is filled, as a buffer on the stack is, and written after the call as well, so the
// recursion cannot become a loop.
int descend(int levels) {
    volatile char frame[256];
    for (volatile char& byte : frame) {
        byte = static_cast<char>(levels);
    }
    if (levels > 0) {
        frame[1] = static_cast<char>(descend(levels - 1));
    }
    return frame[0] + frame[1];
}

[[noreturn]] void finish(int status) {
    std::fflush(stdout);
    std::exit(status);
}

} // namespace

int main() {
    initialise_monitor_handles();
    BoardInit();
    clockInit();
    TraceInit();
    const RestartRecord& restart = bookkeepRestart();
    if (restart.fatalCode != 0) {
        std::printf("start 2: fatal code of the previous run %d\n",
                    static_cast<int>(restart.fatalCode));
        finish(EXIT_SUCCESS);
    }
    std::printf("start 1: guard %s, fatal code of the previous run 0\n",
                PLATFORM_StackGuardIntact() ? "intact" : "broken");
    std::fflush(stdout);
    WatchdogTimer::Init();
    descend(40);
    mainLoopPass(ParseTable::commands);
    std::printf("the main loop went on past a broken guard\n");
    finish(EXIT_FAILURE);
}
