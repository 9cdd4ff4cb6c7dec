// Points of the firmware's own flow that the platform is told about. On the chip each does
// nothing; the simulated board acts on them.
#pragma once

// The last step of every main-loop pass. The simulated board charges the pass and, when nothing
// is pending, lets an idle host sleep until the next interrupt.
void PLATFORM_EndOfMainLoopPass();
