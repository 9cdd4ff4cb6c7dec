#pragma once

#include "Board/Board.h"

namespace sim {

// SIGUSR1 pulses the FPGA's external trigger input (a rising, then a falling edge), as a
// trigger button wired to it would: `kill -USR1 <pid>` starts a pattern armed on the
// external trigger. Call before any other thread is started, so that all of them leave the
// signal to the one thread that waits for it.
void pulseTriggerOnSignal(Board& board);

} // namespace sim
