/*
 * Answers what the outputs show at a given tick and lists the ticks where they change. The
 * constructor turns segment lengths into start ticks, levelsAtTick searches those, and
 * forEachChange probes levelsAtTick only at ticks where a change is possible.
 */
#include "FpgaSequence.h"

#include <algorithm>

namespace sim {

FpgaSequence::FpgaSequence(std::vector<FpgaSegment> segments, bool periodic, uint8_t invertMask,
                           uint32_t markerWidth)
    : m_segments(std::move(segments)), m_periodic(periodic), m_invertMask(invertMask),
      m_markerWidth(markerWidth) {
    m_starts.reserve(m_segments.size());
    for (const FpgaSegment& segment : m_segments) {
        // Each start is the sum of the ticks before it: segments of 3 and 5 ticks start at 0 and
        // 3, and the length ends as 8.
        m_starts.push_back(m_length);
        m_length += segment.ticks;
    }
}

FpgaLevels FpgaSequence::levelsAtTick(uint64_t tick) const {
    FpgaLevels levels{m_invertMask, false};
    if (m_length == 0) {
        return levels;
    }
    const uint64_t inSequence = m_periodic ? tick % m_length : std::min(tick, m_length - 1);
    // A one-shot's marker is judged by the unclamped tick. With length 8 and marker width 10, tick
    // 20 clamps to 7, which would keep the marker high forever.
    const uint64_t sinceSequenceStart = m_periodic ? inSequence : tick;
    // Finds the first start beyond the tick; the segment before it is playing. The first start is
    // 0, so the subtraction below cannot underflow.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), inSequence);
    const size_t segment = static_cast<size_t>(after - m_starts.begin()) - 1;
    levels.channels = static_cast<uint8_t>(m_segments[segment].state ^ m_invertMask);
    levels.marker = sinceSequenceStart < m_markerWidth;
    return levels;
}

void FpgaSequence::forEachChange(
    uint64_t endTick, const std::function<void(uint64_t, const FpgaLevels&)>& change) const {
    // Within one sequence the levels change only where a segment starts or the marker ends.
    std::vector<uint64_t> edges = m_starts;
    if (m_markerWidth < m_length) {
        edges.push_back(m_markerWidth);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.empty()) {
        edges.push_back(0);
    }

    FpgaLevels last = levelsAtTick(0);
    change(0, last);
    const uint64_t repetitions =
        m_periodic && m_length > 0 ? (endTick + m_length - 1) / m_length : 1;
    for (uint64_t repetition = 0; repetition < repetitions; ++repetition) {
        for (uint64_t edge : edges) {
            const uint64_t tick = repetition * m_length + edge;
            if (tick >= endTick) {
                return;
            }
            const FpgaLevels levels = levelsAtTick(tick);
            // Neighbouring segments with equal states, or a wrap to the same state, produce no
            // call.
            if (levels != last) {
                change(tick, levels);
                last = levels;
            }
        }
    }
}

} // namespace sim
