// A pattern in ticks of the FPGA clock: the combined list that is downloaded in chunks, or one
// channel's list while the combination runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#pragma pack(push, 1)
struct PSTickTransition {
    uint8_t m_state; // bit n = level of channel n during the segment
    int32_t m_ticks;
};
#pragma pack(pop)
static_assert(sizeof(PSTickTransition) == 5, "a tick transition is packed into 5 bytes");

// Where a tick list keeps its entries: on the heap, or in a fixed buffer outside it that serves
// one allocation of at most its size at a time (the combined list's chunk, which never grows).
// A copy of a list takes its entries from the heap.
class TickStorage {
public:
    using value_type = PSTickTransition;

    struct Buffer {
        PSTickTransition* entries;
        size_t capacity;
        bool taken;
    };

    TickStorage() = default;
    explicit TickStorage(Buffer* buffer) : m_buffer(buffer) {}
    template <typename U> struct rebind { using other = TickStorage; };

    PSTickTransition* allocate(size_t n);
    void deallocate(PSTickTransition* p, size_t n);

    TickStorage select_on_container_copy_construction() const { return TickStorage(); }
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    bool operator==(const TickStorage& other) const { return m_buffer == other.m_buffer; }
    bool operator!=(const TickStorage& other) const { return m_buffer != other.m_buffer; }

private:
    Buffer* m_buffer = nullptr; // none: the heap
};

class PSTickTransitionlist {
public:
    // Storage for length entries, allocated here once.
    explicit PSTickTransitionlist(int32_t length = 0);
    // Storage for length entries in a buffer of at least that many.
    PSTickTransitionlist(int32_t length, TickStorage::Buffer& buffer);

    // Appends one entry; false (and nothing written) when the chunk is full. Inline: the merge
    // appends every transition.
    bool append(uint8_t state, int32_t ticks) {
        if (full()) {
            return false;
        }
        m_items[static_cast<size_t>(m_count)] = PSTickTransition{state, ticks};
        ++m_count;
        return true;
    }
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
    // The same for a chunk whose entries are known to last that many ticks in all.
    void wraparound(int64_t chunkTicks);
    bool isActiveChannel(long channel) const;
    // Entries in this chunk plus the full chunks downloaded before it.
    int32_t transitionCount() const { return m_count + m_length * m_wraps; }

    uint8_t m_periodic = 0;
    std::vector<PSTickTransition, TickStorage> m_items;
    int32_t m_count = 0;
    int32_t m_length;
    int32_t m_wraps = 0;
    // 64 bits: direct-programming data of 4000 segments of up to 2^24 ticks each exceed 32.
    int64_t m_totalduration = 0;
};
