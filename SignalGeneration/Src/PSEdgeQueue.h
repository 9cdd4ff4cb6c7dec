// The merge's tracks by the tick their current segment ends on: a tournament over eight keys,
// so that after a track moves on the next one is found in three comparisons. Tracks that end on
// the same tick come in the order they were given it, as they would from a list kept sorted by
// inserting behind equal ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

class PSEdgeQueue {
public:
    static constexpr int kSize = 8;
    // The edge of an empty queue: beyond any tick a track ends on.
    static constexpr uint32_t kNoEdge = UINT32_MAX;

    // Empty. firstArrival (a multiple of kSize) numbers the first edge given: only a test starts
    // elsewhere, near the wrap-around of the numbering.
    explicit PSEdgeQueue(uint32_t firstArrival = 0) : m_arrival(firstArrival) {
        m_keys.fill(kEmpty);
    }

    uint32_t firstEdge() const { return static_cast<uint32_t>(m_keys[1] >> 32); }
    // The track that ends first; only while firstEdge() is not kNoEdge.
    int first() const { return static_cast<int>(m_keys[1] & (kSize - 1)); }
    bool queued(int track) const { return leaf(track) != kEmpty; }
    uint32_t edge(int track) const { return static_cast<uint32_t>(leaf(track) >> 32); }
    // Whether a (queued) track comes before another: an earlier end, or the same end given
    // earlier.
    bool before(int a, int b) const { return leaf(a) < leaf(b); }

    // Sets the track's end (below kNoEdge), behind every track given the same end before.
    template <int kTrack> [[gnu::always_inline]] void set(uint32_t edge) {
        replace<kTrack>((uint64_t{edge} << 32) | m_arrival | uint32_t{kTrack});
        m_arrival += kSize;
        if (m_arrival == 0) {
            renumber();
        }
    }
    template <int kTrack> [[gnu::always_inline]] void remove() { replace<kTrack>(kEmpty); }
    void set(int track, uint32_t edge) {
        withTrack(track, [this, edge](auto constant) { set<decltype(constant)::value>(edge); });
    }

    // Calls work with the track as a constant (std::integral_constant) of the compiler's: each
    // track's path through the tree is then a row of fixed places, a load, a comparison and a
    // store per level, and so is whatever work does with the track.
    template <typename Work> [[gnu::always_inline]] static void withTrack(int track, Work work) {
        static_assert(kSize == 8, "one case per track");
        switch (track) {
        case 0:
            work(std::integral_constant<int, 0>());
            break;
        case 1:
            work(std::integral_constant<int, 1>());
            break;
        case 2:
            work(std::integral_constant<int, 2>());
            break;
        case 3:
            work(std::integral_constant<int, 3>());
            break;
        case 4:
            work(std::integral_constant<int, 4>());
            break;
        case 5:
            work(std::integral_constant<int, 5>());
            break;
        case 6:
            work(std::integral_constant<int, 6>());
            break;
        default:
            work(std::integral_constant<int, 7>());
            break;
        }
    }

private:
    static constexpr uint64_t kEmpty = UINT64_MAX;

    // Keys: the end in the upper half; below it the arrival (times kSize) and the track. Node 1
    // is the smallest key, node n the smaller of nodes 2n and 2n + 1; the tracks' keys are the
    // leaves from node kSize on.
    uint64_t leaf(int track) const { return m_keys[static_cast<size_t>(kSize + track)]; }

    // The track's key, and the smallest keys above it.
    template <int kTrack> [[gnu::always_inline]] void replace(uint64_t key) {
        static_assert(kSize == 8, "a path of three levels");
        constexpr size_t kLeaf = kSize + kTrack;
        m_keys[kLeaf] = key;
        key = smaller(key, m_keys[kLeaf ^ 1]);
        m_keys[kLeaf >> 1] = key;
        key = smaller(key, m_keys[(kLeaf >> 1) ^ 1]);
        m_keys[kLeaf >> 2] = key;
        m_keys[1] = smaller(key, m_keys[(kLeaf >> 2) ^ 1]);
    }
    void replace(int track, uint64_t key) {
        withTrack(track, [this, key](auto constant) { replace<decltype(constant)::value>(key); });
    }
    static uint64_t smaller(uint64_t a, uint64_t b) { return b < a ? b : a; }

    // Before the arrival numbers wrap around: the queued tracks numbered anew from 0, in their
    // order.
    void renumber() {
        std::array<int, kSize> order{};
        int count = 0;
        for (int track = 0; track < kSize; ++track) {
            if (!queued(track)) {
                continue;
            }
            int at = count++;
            for (; at > 0 && before(track, order[static_cast<size_t>(at - 1)]); --at) {
                order[static_cast<size_t>(at)] = order[static_cast<size_t>(at - 1)];
            }
            order[static_cast<size_t>(at)] = track;
        }
        for (int k = 0; k < count; ++k) {
            const int track = order[static_cast<size_t>(k)];
            replace(track,
                    (uint64_t{edge(track)} << 32) | static_cast<uint32_t>(k * kSize + track));
        }
        m_arrival = static_cast<uint32_t>(count * kSize);
    }

    std::array<uint64_t, 2 * kSize> m_keys; // node 0 unused
    uint32_t m_arrival;
};
