// One channel's pattern as the combination reads it: segment after segment in ticks, made on
// demand from the channel's settings, cycle after cycle. A segment's ticks are the difference
// of the rounded ticks of its edges' times since the start of the sequence, so that a cycle in
// ticks depends only on its length in time and where it starts, never on how it is split, and
// channels whose periods are commensurate in time stay so in ticks.
#pragma once

#include "PSPatternExtent.h"
#include "PSShortPattern.h"
#include "PSTickScale.h"

#include <cstdint>
#include <cstring>
#include <vector>

class PSChannel;

class PSChannelCursor {
public:
    using Extent = PSPatternExtent;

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
    // The cycle's length in seconds as the settings give it, before any rounding to units: what
    // the choice of the clock looks at (a 3 MHz clock's period is no whole number of
    // picoseconds).
    double periodSeconds() const;

    // The tick clock of the pass, before the first segment is read.
    void setTickRate(double tickRate);
    int64_t ticksAt(uint64_t units) const { return m_scale.ticksAt(units); }

    // The next segment of the cycle: its state (the channel's mask or 0) and the tick its end
    // falls on, counted from the start of the sequence (below 2^32, as within a sequence);
    // false at the end of the cycle. Inline: the merge asks for every segment.
    [[gnu::always_inline]] bool next(uint8_t& state, uint32_t& end) {
        if (m_source == Source::Durations) {
            return nextDuration(state, end);
        }
        bool high = false;
        uint64_t units = 0;
        if (!nextRun(high, units)) {
            return false;
        }
        m_time = TickArithmetic::add(m_time, m_scale.edgeStep(units));
        end = m_scale.edgeTick(m_time);
        state = high ? m_mask : 0;
        return true;
    }
    // Whether the segment read last is the cycle's last.
    bool atCycleEnd() const { return m_position >= m_positionEnd; }
    // Back to the start of the first cycle.
    void restart();
    // To the start of the cycle after the current one.
    void nextCycle();

private:
    enum class Source : uint8_t { None, Short, Durations, Bits };

    // Shorter than a nanosecond (PSTOOLS::kMinDuration) counts as no time.
    static constexpr uint64_t kMinPicoseconds = 1000;

    // The long trains, read segment by segment while the merge runs: high for the first
    // duration, low for the next, and so on; a later duration below a nanosecond is a segment
    // of no time. A duration equal to the one before (trains often repeat their values) is not
    // converted again.
    [[gnu::always_inline]] bool nextDuration(uint8_t& state, uint32_t& end) {
        if (m_position >= m_durationCount) {
            return false;
        }
        const double& duration = m_durationData[m_position];
        uint64_t bits = 0;
        std::memcpy(&bits, &duration, sizeof bits);
        if (bits != m_lastDuration) {
            convertDuration(bits);
        }
        m_time = TickArithmetic::add(m_time, m_lastStep);
        end = m_scale.edgeTick(m_time);
        state = (m_position & 1) == 0 ? m_mask : 0;
        ++m_position;
        return true;
    }
    // The duration of those bits as the last one read, and its step. Not inline: the merge
    // then reads the step where it is kept, whether converted or not.
    [[gnu::noinline]] void convertDuration(uint64_t bits);
    // The next run of one level in units of a short pattern or a bit source; false at the end
    // of the cycle.
    bool nextRun(bool& high, uint64_t& units);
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

    PSShortPattern m_short;                 // Short
    const double* m_durationData = nullptr; // Durations
    uint32_t m_durationCount = 0;
    uint32_t m_firstDuration = 0;             // 1 when the train starts low
    uint64_t m_lastDuration = 0;              // the bits of the last duration read
    TickArithmetic::Product m_lastStep{0, 0}; // and its time, as an edge step
    uint32_t m_bitCount = 0;                  // Bits
    uint64_t m_bitUnits = 1;                  // units per bit

    uint32_t m_position = 0;                   // next segment, duration or bit
    uint32_t m_positionEnd = 0;                // past the cycle's last
    TickArithmetic::Product m_cycleTime{0, 0}; // the cycle's start as an edge time
    TickArithmetic::Product m_cycleStep{0, 0}; // and the cycle's length as an edge step
    TickArithmetic::Product m_time{0, 0}; // to the end of the segment read last, as an edge time
};
