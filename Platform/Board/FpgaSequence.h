#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

// The nine outputs of the FPGA: ch1..ch8 as bits 0..7, and the marker.
struct FpgaLevels {
    uint8_t channels = 0;
    bool marker = false;
    bool operator==(const FpgaLevels& other) const {
        return channels == other.channels && marker == other.marker;
    }
    bool operator!=(const FpgaLevels& other) const { return !(*this == other); }
};

struct FpgaSegment {
    uint8_t state;  // bit n: channel n
    uint32_t ticks; // at least 1
};

// A downloaded pattern as the FPGA plays it, in ticks from its start: the segments one after
// another, repeated when periodic, otherwise holding the last state; every output XORed with the
// inversion mask; the marker high for the marker width at the start of each sequence.
class FpgaSequence {
public:
    FpgaSequence(std::vector<FpgaSegment> segments, bool periodic, uint8_t invertMask,
                 uint32_t markerWidth);

    bool periodic() const { return m_periodic; }
    // Ticks of one sequence; 0 for an empty pattern.
    uint64_t lengthTicks() const { return m_length; }
    FpgaLevels levelsAtTick(uint64_t tick) const;
    // Calls change(tick, levels) with the levels at tick 0 and at every tick before endTick at
    // which they change.
    void forEachChange(uint64_t endTick,
                       const std::function<void(uint64_t, const FpgaLevels&)>& change) const;

private:
    std::vector<FpgaSegment> m_segments;
    std::vector<uint64_t> m_starts; // tick at which each segment starts
    bool m_periodic;
    uint8_t m_invertMask;
    uint32_t m_markerWidth;
    uint64_t m_length = 0;
};

} // namespace sim
