/*
 * Hands the boot state to the next process image through one environment variable, which
 * reexecute() writes and fromEnvironment() parses in the same layout.
 */
#include "BootState.h"

#include "stm32f4xx_hal_rcc.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace sim {

namespace {
constexpr const char* kVariable = "KELVO_SIM_BOOT";
}

BootState BootState::powerOn() {
    BootState state;
    state.resetFlags = RCC_FLAG_PORRST | RCC_FLAG_PINRST | RCC_FLAG_BORRST;
    return state;
}

BootState BootState::fromEnvironment() {
    const char* text = std::getenv(kVariable);
    BootState state;
    unsigned flags = 0;
    if (text == nullptr ||
        std::sscanf(text, "%x:%" SCNu64 ":%u", &flags, &state.startTime, &state.bootCount) != 3) {
        // A missing or only partly parsed text counts as a power-on, so half-read fields never
        // reach the caller.
        return powerOn();
    }
    state.resetFlags = flags;
    // The state is good for one boot: a second call here returns powerOn().
    unsetenv(kVariable);
    return state;
}

void reexecute(const BootState& state, char** argv) {
    char text[96];
    std::snprintf(text, sizeof text, "%x:%" PRIu64 ":%u", state.resetFlags, state.startTime,
                  state.bootCount);
    setenv(kVariable, text, 1);
    // execv() discards this image and its stdio buffers, so buffered output has to go out first.
    std::fflush(nullptr);
    execv("/proc/self/exe", argv);
    std::perror("kelvo-sim: cannot re-execute after reset");
    std::_Exit(1);
}

} // namespace sim
