// One channel's pattern as level segments in seconds, as a generator describes it.
#pragma once

#include <cstdint>
#include <vector>

struct PSTransition {
    uint8_t m_state = 0;     // output levels during the segment, bit n = channel n
    double m_duration = 0.0; // seconds
};

struct PSTransitionlist {
    uint8_t m_periodic = 0; // the list is one period that repeats; otherwise played once
    std::vector<PSTransition> m_items;
};
