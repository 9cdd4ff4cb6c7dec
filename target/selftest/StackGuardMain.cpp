// An image for QEMU's mps2-an386 that grows the main stack past its guard, as a runaway
// recursion would, and prints what the main loop's check of the guard finds before and after:
// the fatal code the firmware then records, or 0 while the guard holds.
#include "FatalError.h"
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

int fatalCode() { return PLATFORM_StackGuardIntact() ? 0 : FatalCode::StackOverflow; }

} // namespace

int main() {
    initialise_monitor_handles();
    const int before = fatalCode();
    descend(40);
    const int after = fatalCode();
    std::printf("fatal code before the overflow %d, after it %d\n", before, after);
    std::fflush(stdout);
    std::exit(EXIT_SUCCESS);
}
