// Points of the firmware's own flow that the platform is told about. On the chip each does
// nothing; the simulated board acts on them.
#pragma once

#include <cstdint>

// The last step of every main-loop pass. The simulated board charges the pass and, when nothing
// is pending, lets an idle host sleep until the next interrupt.
void PLATFORM_EndOfMainLoopPass();

// Whether the guard below the main stack is as start-up painted it; the main loop checks it
// every pass and ends in a fatal error when it is not. On the chip the reset handler paints the
// lowest words of the stack; on the simulated board the stack is the host's and the guard
// always intact.
bool PLATFORM_StackGuardIntact();

// A trace line of this level is asked for, whether or not the trace level lets it out. The
// simulated board counts the lines interrupt handlers ask for, which a handler that only
// records never does.
void PLATFORM_Traced(uint8_t level);
