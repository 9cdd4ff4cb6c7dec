#pragma once

#include "SimTime.h"

#include <cstdint>

namespace sim {

// What the board carries from one boot to the next when a reset re-executes the process: the
// reset-cause flags, the simulated time since power-on and the number of resets since then.
struct BootState {
    uint32_t resetFlags = 0;
    Nanos startTime = 0;
    unsigned bootCount = 0;

    static BootState powerOn();
    // The state left by the reset that started this process, or powerOn() after a power-on.
    static BootState fromEnvironment();
    bool isPowerOn() const { return bootCount == 0; }
};

// Replaces the process with a fresh run of the same executable and arguments, carrying state.
[[noreturn]] void reexecute(const BootState& state, char** argv);

} // namespace sim
