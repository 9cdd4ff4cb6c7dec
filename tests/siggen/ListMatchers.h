// Comparing pattern lists against expected segments in tests.
#pragma once

#include "PSTickTransitionlist.h"
#include "PSTransitionlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

// (state, seconds) per segment; durations compared to a picosecond.
using Segments = std::vector<std::pair<uint8_t, double>>;
// (state, ticks) per segment.
using TickSegments = std::vector<std::pair<uint8_t, int32_t>>;

inline void expectSegments(const std::vector<PSTransition>& items, const Segments& expected) {
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].m_state, expected[i].first) << "segment " << i;
        EXPECT_NEAR(items[i].m_duration, expected[i].second, 1e-12) << "segment " << i;
    }
}

inline TickSegments tickSegments(const PSTickTransitionlist& list) {
    TickSegments segments;
    for (int32_t i = 0; i < list.m_count; ++i) {
        const PSTickTransition t = list.m_items[static_cast<size_t>(i)]; // packed: copy out
        segments.emplace_back(uint8_t{t.m_state}, int32_t{t.m_ticks});
    }
    return segments;
}
