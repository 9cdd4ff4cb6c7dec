// The tests' way into the signal-generation controller: the combined list itself, to plant a
// pattern the pulse diagram or a combination then works on.
#pragma once

#include "SignalGeneration.h"

class SignalGenerationProbe {
public:
    static PSTickTransitionlist& combinedList() {
        return SignalGeneration::m_combinedTransitionlist;
    }
};
