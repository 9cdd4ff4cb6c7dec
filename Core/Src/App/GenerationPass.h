// One generation pass per change: setters and observers only mark the pattern stale, and the
// main loop runs the pass once after the command service and after the screen's step of the
// loop pass in which settings changed. A query whose answer depends on the pass runs the
// pending pass first, so that every answer is what the outputs do.
//
// A pass that fails leaves the outputs off and [:SOURce]:STATe OFF, with error -220 and the
// reason. The instrument remembers that the output was meant to be on: each later change of a
// setting tries again, quietly (the failure was reported), and a pass that plays switches the
// state back on. Switching the state off forgets it; switching it on, or [:SOURce]:GENerate,
// reports a failure again.
#pragma once

namespace GenerationPass {

// A setting that the pattern depends on changed.
void request();
// The pass, if one is pending and the output is on (or was meant to be when a pass failed).
void runPending();
// A pass now, whatever is pending; false when it failed (reported).
bool run();
// [:SOURce]:STATe written: on asks for a pass, off stops the outputs.
void switchState(bool on);
// A preset: the output is off and nothing of a failure before is remembered.
void forget();

} // namespace GenerationPass
