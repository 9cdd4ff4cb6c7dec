#include "GenerationPass.h"

#include "Error.h"
#include "ParseTable.h"
#include "SignalGeneration.h"

namespace GenerationPass {

namespace {

bool s_pending = false;
bool s_resume = false; // a pass failed while the output was on

bool stateOn() { return ParseTable::sourstate.getValue(ValueFlags::SkipRetrieve) != 0; }

void setState(bool on) { ParseTable::sourstate.setValue(on ? 1 : 0, ValueFlags::SkipUpdate); }

// A pass; a failure is reported unless the pass only retries settings that failed before.
bool pass(bool report) {
    s_pending = false;
    const bool played = SignalGeneration::generate();
    if (played && s_resume) {
        s_resume = false;
        setState(true);
    } else if (!played) {
        if (report) {
            Error::Signal(Error::Info(Error::ParameterError, SignalGeneration::failureReason()));
        }
        if (stateOn()) {
            s_resume = true;
            setState(false);
        }
    }
    // What shows the pattern (the clock screen's actual clock, the pulse diagram) follows the
    // pass as it follows [:SOURce]:GENerate.
    ParseTable::sourgenerate.notifyObservers();
    return played;
}

} // namespace

void request() { s_pending = true; }

void runPending() {
    if (!s_pending) {
        return;
    }
    if (stateOn()) {
        pass(true);
    } else if (s_resume) {
        pass(false);
    } else {
        s_pending = false;
    }
}

bool run() { return pass(true); }

void switchState(bool on) {
    s_resume = false;
    if (on) {
        s_pending = true;
    } else {
        s_pending = false;
        SignalGeneration::stop();
    }
}

void forget() {
    s_resume = false;
    s_pending = false;
}

} // namespace GenerationPass
