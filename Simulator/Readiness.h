#pragma once

namespace sim {

class Board;

// The instrument answers once its main loop runs: after the controller's start-up and at least
// 5 s of splash, about 8 s of simulated time after power-on or a reset.

// Waits up to hostMillis (host time) for the first pass of the firmware's main loop.
bool waitForMainLoop(Board& board, int hostMillis);
// Prints on standard error, from a thread of its own, the simulated time at which the instrument
// starts answering.
void announceReadiness(Board& board);

} // namespace sim
