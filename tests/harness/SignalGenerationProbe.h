// The tests' way into the signal-generation controller: the combined list itself, to plant a
// pattern the pulse diagram or a combination then works on, and the channels, for a
// combination of their cursors.
#pragma once

#include "SignalGeneration.h"

class SignalGenerationProbe {
public:
    static PSTickTransitionlist& combinedList() {
        return SignalGeneration::m_combinedTransitionlist;
    }
    static PSChannel& channel(int number) {
        return SignalGeneration::m_Channels[static_cast<size_t>(number)];
    }
};
