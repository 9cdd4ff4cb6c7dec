// The generation pass that the benchmarks and the self-test on the chip measure: eight
// channels whose merged pattern has 7 999 transitions, one below the limit, generated and
// combined without the wire. Full chunks go to the chunk download function that is set.
#pragma once

#include "PSChannel.h"
#include "PSTOOLS.h"

#include <cstdint>
#include <vector>

class WorstCasePattern {
public:
    static constexpr double kClock = 200e6;
    static constexpr int32_t kTransitions = 7999;

    WorstCasePattern();

    // One pass: the eight channels' cursors, then their combination into out.
    bool run();
    int32_t transitions() const { return m_out.transitionCount(); }
    // The chunk the pass ended with (the last one, not yet downloaded).
    const PSTickTransitionlist& lastChunk() const { return m_out; }
    uint8_t prescale() const { return m_prescale; }
    int32_t sequenceTicks() const { return m_sequence; }

private:
    std::vector<PSChannel> m_channels;
    PSTOOLS::Cursors m_cursors;
    PSTickTransitionlist m_out{4000};
    uint8_t m_prescale = 0;
    int32_t m_sequence = 0;
};
