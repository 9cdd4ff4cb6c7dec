// The combined pattern in ticks of the FPGA clock: what is downloaded and displayed.
#pragma once

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct PSTickTransition {
    uint8_t m_state; // bit n: level of channel n during the segment
    int32_t m_ticks; // segment length in ticks
};
#pragma pack(pop)
static_assert(sizeof(PSTickTransition) == 5, "a segment is 5 bytes");

class PSTickTransitionlist {
public:
    uint8_t m_periodic = 0;
    std::vector<PSTickTransition> m_items;
    int32_t m_count = 0;  // entries not yet downloaded
    int32_t m_length = 0; // chunk length
    int32_t m_wraps = 0;  // full chunks already downloaded
    int32_t m_totalduration = 0;
};
