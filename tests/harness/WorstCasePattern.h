// The generation pass that the benchmarks and the self-test on the chip measure: eight pulse
// trains with 178 durations in all, within the capacity of 180, whose merged pattern has 7 920
// transitions, near the limit of 8 000; generated and combined without the wire into a chunk of
// the firmware's length in core-coupled RAM, as the firmware's own (one instance, so one chunk).
// Full chunks go to the chunk download function that is set. The same pattern through the
// command table: settings().
#pragma once

#include "PSChannel.h"
#include "PSTOOLS.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class WorstCasePattern {
public:
    static constexpr double kClock = 200e6;
    static constexpr int32_t kTransitions = 7920;

    // The clock the pattern is made for, 200 MHz, as SCPI.
    static constexpr const char* kClockLine = ":CLOC:MODE DEF";
    // A channel's settings as SCPI: its mode and repetition, then its durations as a block of
    // doubles (a list this long exceeds an SCPI line).
    struct Setting {
        std::string line;
        std::string blockHeader;
        std::vector<double> durations;
    };
    static std::vector<Setting> settings();

    static WorstCasePattern& instance();

    // One pass: the eight channels' cursors, then their combination into out.
    bool run();
    // The same pass over the channels of channelOf (0 to 7) instead, at kClock.
    bool combine(const std::function<PSChannel&(int)>& channelOf);
    int32_t transitions() const { return m_out.transitionCount(); }
    // The chunk the pass ended with (the last one, not yet downloaded).
    const PSTickTransitionlist& lastChunk() const { return m_out; }
    uint8_t prescale() const { return m_prescale; }
    int32_t sequenceTicks() const { return m_sequence; }

private:
    WorstCasePattern();

    std::vector<PSChannel> m_channels;
    PSTOOLS::Cursors m_cursors;
    PSTickTransitionlist m_out;
    uint8_t m_prescale = 0;
    int32_t m_sequence = 0;
};
