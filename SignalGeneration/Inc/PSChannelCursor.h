// One channel's pattern as the combination reads it: segment after segment in ticks, made on
// demand from the channel's settings, cycle after cycle. A segment's ticks are the difference
// of the rounded ticks of its edges' times since the start of the sequence, so that a cycle in
// ticks depends only on its length in time and where it starts, never on how it is split, and
// channels whose periods are commensurate in time stay so in ticks.
#pragma once

#include "PSShortPattern.h"
#include "PSTickScale.h"

#include <cstdint>
#include <vector>

class PSChannel;

class PSChannelCursor {
public:
    // What one cycle holds, counted before the clock is known.
    struct Extent {
        uint64_t units = 0;      // the cycle's length
        uint64_t longestRun = 0; // the longest segment
        uint32_t segments = 0;
    };

    // Sets the cursor to the channel's pattern: false, leaving the cursor empty, for a channel
    // that plays nothing (off, an empty text, a pattern with a zero duration inside: traced).
    // The channel's settings must stay as they are while the cursor is used.
    bool begin(PSChannel& channel);
    bool empty() const { return m_source == Source::None; }
    bool periodic() const { return m_periodic; }
    uint8_t mask() const { return m_mask; }
    const Extent& extent() const { return m_extent; }
    // Units per second of the pattern's times: picoseconds, or a UART's bits.
    uint64_t unitsPerSecond() const { return m_unitsPerSecond; }
    double seconds(uint64_t units) const {
        return static_cast<double>(units) / static_cast<double>(m_unitsPerSecond);
    }

    // The tick clock of the pass, before the first segment is read.
    void setTickRate(double tickRate);
    int64_t ticksAt(uint64_t units) const { return m_scale.ticksAt(units); }

    // The next segment of the cycle: its state (the channel's mask or 0) and length; false at
    // the end of the cycle.
    bool next(uint8_t& state, int64_t& ticks);
    // Back to the start of the first cycle.
    void restart();
    // To the start of the cycle after the current one.
    void nextCycle();

private:
    enum class Source : uint8_t { None, Short, Durations, Bits };

    // The next run of one level in units; false at the end of the cycle.
    bool nextRun(bool& high, uint64_t& units);
    bool nextDuration(bool& high, uint64_t& units);
    bool nextBits(bool& high, uint64_t& units);
    bool bitAt(uint32_t k) const;
    // Walks the cycle once for its extent; false for a zero duration inside it (traced).
    bool measure();

    PSChannel* m_channel = nullptr;
    Source m_source = Source::None;
    bool m_periodic = false;
    uint8_t m_mask = 0;
    uint64_t m_unitsPerSecond = 1000000000000u;
    Extent m_extent;
    PSTickScale m_scale;

    PSShortPattern m_short;                           // Short
    const std::vector<double>* m_durations = nullptr; // Durations
    uint32_t m_bitCount = 0;                          // Bits
    uint64_t m_bitUnits = 1;                          // units per bit

    uint32_t m_position = 0;   // next segment, duration or bit
    uint64_t m_cycleStart = 0; // units from the start of the sequence to the cycle's start
    uint64_t m_units = 0;      // units from there to the end of the last segment
    int64_t m_ticks = 0;       // the tick of that end
};
