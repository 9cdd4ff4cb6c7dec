// The firmware on a board of its own, for benchmarks and fuzzers that drive its parts directly
// rather than through start-up.
#pragma once

#include "Board/Board.h"

// A virtual-clock board that keeps no console text; board bring-up, the time base, the LED and
// the trace log at level ERR, so that traces cost no simulated console time.
sim::Board& bringUpQuietFirmware();
// The watchdog, the FPGA link and signal generation, as start-up leaves them.
void startQuietSignalGeneration();
