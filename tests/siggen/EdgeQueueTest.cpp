#include "PSEdgeQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// What the queue stands for: a list kept in the order of the ends, a track set anew going
// behind every track of the same end.
class SortedList {
public:
    void set(int track, uint32_t edge) {
        remove(track);
        auto at = m_entries.begin();
        while (at != m_entries.end() && at->first <= edge) {
            ++at;
        }
        m_entries.insert(at, {edge, track});
    }
    void remove(int track) {
        for (auto at = m_entries.begin(); at != m_entries.end(); ++at) {
            if (at->second == track) {
                m_entries.erase(at);
                return;
            }
        }
    }
    std::vector<std::pair<uint32_t, int>> entries() const { return m_entries; }

private:
    std::vector<std::pair<uint32_t, int>> m_entries;
};

void remove(PSEdgeQueue& queue, int track) {
    PSEdgeQueue::withTrack(track,
                           [&queue](auto constant) { queue.remove<decltype(constant)::value>(); });
}

// Empties the queue, first track first.
std::vector<std::pair<uint32_t, int>> drain(PSEdgeQueue& queue) {
    std::vector<std::pair<uint32_t, int>> order;
    while (queue.firstEdge() != PSEdgeQueue::kNoEdge) {
        order.emplace_back(queue.firstEdge(), queue.first());
        remove(queue, queue.first());
    }
    return order;
}

} // namespace

// Ends on few ticks, so that most are shared; tracks set again and again, some to the end they
// had (a segment of no time), some removed. The numbering of the arrivals starts at 0 and just
// before it wraps around, which renumbers the tracks on the way.
TEST(EdgeQueueTest, TracksComeByTheirEndsAndEqualEndsInTheOrderGiven) {
    for (uint32_t firstArrival : {0u, UINT32_MAX - 7u - 8u * 20u, UINT32_MAX - 7u}) {
        PSEdgeQueue queue(firstArrival);
        SortedList list;
        uint32_t random = 12345;
        for (int step = 0; step < 400; ++step) {
            random = random * 1103515245u + 12345u;
            const int track = static_cast<int>((random >> 16) % PSEdgeQueue::kSize);
            const uint32_t edge = (random >> 20) % 4;
            if ((random >> 28) == 0) {
                remove(queue, track);
                list.remove(track);
            } else {
                queue.set(track, edge);
                list.set(track, edge);
            }
            PSEdgeQueue copy = queue; // drained: the order must hold at every step
            ASSERT_EQ(drain(copy), list.entries()) << firstArrival << " step " << step;
        }
    }
}

TEST(EdgeQueueTest, AnEmptyQueueEndsBeyondEveryTick) {
    PSEdgeQueue queue;
    EXPECT_EQ(queue.firstEdge(), PSEdgeQueue::kNoEdge);
    queue.set(3, 0x7FFFFFFF);
    EXPECT_EQ(queue.firstEdge(), 0x7FFFFFFFu);
    EXPECT_EQ(queue.first(), 3);
    remove(queue, 3);
    EXPECT_EQ(queue.firstEdge(), PSEdgeQueue::kNoEdge);
}
