// Reading channel patterns and the combined list in tests, as (state, ticks) segments.
#pragma once

#include "PSChannel.h"
#include "PSChannelCursor.h"
#include "PSTickTransitionlist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// (state, ticks) per segment.
using TickSegments = std::vector<std::pair<uint8_t, int32_t>>;
// (state, length) per segment in some unit of time (seconds, bit times).
using Segments = std::vector<std::pair<uint8_t, double>>;

inline TickSegments tickSegments(const PSTickTransitionlist& list) {
    TickSegments segments;
    for (int32_t i = 0; i < list.m_count; ++i) {
        const PSTickTransition t = list.m_items[static_cast<size_t>(i)]; // packed: copy out
        segments.emplace_back(uint8_t{t.m_state}, int32_t{t.m_ticks});
    }
    return segments;
}

// One cycle of the channel at tickRate Hz; empty for a channel that plays nothing.
inline TickSegments cycleOf(PSChannel& channel, double tickRate, bool* periodic = nullptr) {
    PSChannelCursor cursor;
    TickSegments segments;
    if (!cursor.begin(channel)) {
        return segments;
    }
    if (periodic != nullptr) {
        *periodic = cursor.periodic();
    }
    cursor.setTickRate(tickRate);
    uint8_t state = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    while (cursor.next(state, end)) {
        segments.emplace_back(state, static_cast<int32_t>(end - start));
        start = end;
    }
    return segments;
}

// The segments in ticks, each edge at the rounded tick of its time since the start: the length
// unit is ticksPerUnit ticks.
inline TickSegments atEdges(const Segments& segments, double ticksPerUnit) {
    TickSegments ticks;
    double end = 0;
    int64_t endTicks = 0;
    for (const auto& [state, length] : segments) {
        end += length;
        const int64_t edge = static_cast<int64_t>(std::floor(end * ticksPerUnit + 0.5));
        ticks.emplace_back(state, static_cast<int32_t>(edge - endTicks));
        endTicks = edge;
    }
    return ticks;
}
