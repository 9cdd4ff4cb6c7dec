// A pattern in ticks of the FPGA clock: the combined list that is downloaded in chunks, or one
// channel's list while the combination runs.
#pragma once

#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct PSTickTransition {
    uint8_t m_state; // bit n = level of channel n during the segment
    int32_t m_ticks;
};
#pragma pack(pop)
static_assert(sizeof(PSTickTransition) == 5, "a tick transition is packed into 5 bytes");

class PSTickTransitionlist {
public:
    // Storage for length entries, allocated here once.
    explicit PSTickTransitionlist(int32_t length = 0);

    // Appends one entry; false (and nothing written) when the chunk is full.
    bool append(uint8_t state, int32_t ticks);
    bool full() const { return m_count >= m_length; }

    // Forgets every entry and chunk; the storage stays.
    void clear();
    int64_t gettotalduration() const { return m_totalduration; }
    // Sum of the ticks of entries from up to but excluding to; when to < from the range wraps
    // around the end of the chunk. Indices outside the chunk are clipped to it.
    int64_t duration(int32_t from, int32_t to) const;
    // Adds the entries of the last chunk to the total (after it has been downloaded).
    void finish();
    // Counts a full chunk that has been downloaded and starts the next one.
    void wraparound();
    bool isActiveChannel(long channel) const;
    // Entries in this chunk plus the full chunks downloaded before it.
    int32_t transitionCount() const { return m_count + m_length * m_wraps; }

    uint8_t m_periodic = 0;
    std::vector<PSTickTransition> m_items;
    int32_t m_count = 0;
    int32_t m_length;
    int32_t m_wraps = 0;
    // 64 bits: direct-programming data of 4000 segments of up to 2^24 ticks each exceed 32.
    int64_t m_totalduration = 0;
};
