// What one cycle of a channel's pattern holds, counted in its units of time before the clock is
// known.
#pragma once

#include <cstdint>

struct PSPatternExtent {
    uint64_t units = 0;      // the cycle's length
    uint64_t longestRun = 0; // the longest segment
    uint32_t segments = 0;
};
