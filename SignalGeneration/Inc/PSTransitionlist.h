// One channel's pattern as level segments in seconds, as a generator describes it.
#pragma once

#include <cstdint>
#include <vector>

// The state bit of a channel; 0 for a number outside 0..7.
inline uint8_t channelMask(long channel) {
    return channel >= 0 && channel < 8 ? static_cast<uint8_t>(1u << channel) : 0;
}

struct PSTransition {
    uint8_t m_state = 0;     // output levels during the segment, bit n = channel n
    double m_duration = 0.0; // seconds
};

struct PSTransitionlist {
    uint8_t m_periodic = 0; // the list is one period that repeats; otherwise played once
    std::vector<PSTransition> m_items;
};
