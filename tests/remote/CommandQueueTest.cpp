#include "ChannelFixture.h"

#include "CommandQueue.h"

#include <deque>

namespace {

using QueueFixture = ChannelFixture;

bool push(CCommandQueue& queue, const std::string& text) {
    return queue.push_back(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string pop(CCommandQueue& queue) {
    const CCommandQueue::Entry& entry = queue.front();
    std::string text(reinterpret_cast<const char*>(entry.text), entry.length);
    queue.pop_front();
    return text;
}

// A fixed pseudo-random sequence: random(range) is below range.
class Random {
public:
    explicit Random(uint32_t seed) : m_seed(seed) {}
    uint32_t operator()(uint32_t range) {
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 16) % range;
    }

private:
    uint32_t m_seed;
};

// Pushes and pops of texts of every length the line assembler produces, in a fixed
// pseudo-random order: every entry comes out as it went in, a refusal leaves the queue as it
// was, and the text ring is used around its end many times.
TEST_F(QueueFixture, EntriesSurviveTheTextRingWrappingAround) {
    CCommandQueue queue;
    std::deque<std::string> expected;
    Random random(12345);
    int refused = 0;
    for (int step = 0; step < 20000; ++step) {
        if (random(2) == 0 || expected.empty()) {
            std::string text(1 + random(RemoteChannel::kLineSize),
                             static_cast<char>('a' + step % 26));
            if (push(queue, text)) {
                expected.push_back(text + '\0');
            } else {
                ++refused;
            }
        } else {
            ASSERT_EQ(pop(queue), expected.front()) << "step " << step;
            expected.pop_front();
        }
        ASSERT_EQ(queue.size(), static_cast<int32_t>(expected.size()));
    }
    EXPECT_GT(refused, 0);
}

constexpr uint32_t kRing = CCommandQueue::kTextSize;

// Texts of 90 bytes (91 with their zero byte) up to the ring's end; writing one more at the start
// would overwrite the oldest, which starts exactly there.
TEST_F(QueueFixture, TextIsRefusedWhereItWouldOverwriteTheOldestEntry) {
    CCommandQueue queue;
    const std::string text(90, 'x');
    const int fitting = static_cast<int>(kRing / 91);
    for (int i = 0; i < fitting; ++i) {
        ASSERT_TRUE(push(queue, text)) << i; // at 0, 91, 182, ...
    }
    EXPECT_FALSE(push(queue, text)) << "wraps to 0, where the oldest entry starts";
    pop(queue);
    pop(queue);
    EXPECT_TRUE(push(queue, text)) << "at 0, in front of the oldest at 182";
    EXPECT_TRUE(push(queue, text)) << "at 91, ending where the oldest starts";
    EXPECT_FALSE(push(queue, text)) << "the ring is full";
    EXPECT_EQ(queue.size(), fitting);
}

// The queued texts already wrap (the oldest near the end, newer ones from the start); a text
// that wraps again must not be written over the newer ones.
TEST_F(QueueFixture, TextIsRefusedWhereItWouldOverwriteNewerEntriesAfterAWrap) {
    CCommandQueue queue;
    ASSERT_TRUE(push(queue, std::string(kRing - 21, 'x'))); // 0..kRing-21
    ASSERT_TRUE(push(queue, std::string(18, 'y')));         // kRing-20..kRing-2
    pop(queue);
    const std::string newer(kRing - 41, 'z');
    ASSERT_TRUE(push(queue, newer)); // 0..kRing-41
    EXPECT_FALSE(push(queue, std::string(50, 'w')));
    pop(queue);
    EXPECT_EQ(pop(queue), newer + '\0');
}

// Wherever the last text ended, an empty queue takes all a packet can complete after the
// longest line: texts start again at the ring's beginning, so receiving never stops for good.
TEST_F(QueueFixture, AnEmptyQueueTakesThePacketAfterTheLongestLineWhereverItsRingStands) {
    for (uint32_t length = 1; length < kRing; length += 7) {
        CCommandQueue queue;
        ASSERT_TRUE(push(queue, std::string(length - 1, 'x')));
        pop(queue);
        EXPECT_TRUE(queue.canTake(RemoteChannel::kEntriesPerPacket, RemoteChannel::kTextPerPacket))
            << "ring written up to " << length;
        EXPECT_TRUE(push(queue, std::string(RemoteChannel::kTextPerPacket - 1, 'y')))
            << "ring written up to " << length;
    }
}

// In queues filled and drained at random: whenever canTake says yes, entries of any lengths within
// what it was asked for are all stored, wherever the ring's write position and oldest text are.
TEST_F(QueueFixture, CanTakeNeverPromisesRoomThatIsNotThere) {
    Random random(777);
    int promised = 0;
    for (int trial = 0; trial < 1000; ++trial) {
        CCommandQueue queue;
        for (int step = random(60); step > 0; --step) {
            if (random(2) == 0 && queue.available() > 1) {
                push(queue, std::string(1 + random(RemoteChannel::kLineSize), 'q'));
            } else if (!queue.empty()) {
                pop(queue);
            }
        }
        const uint32_t entries = 1 + random(34);
        const uint32_t textBytes = entries * 2 + random(RemoteChannel::kTextPerPacket);
        if (!queue.canTake(entries, textBytes)) {
            continue;
        }
        ++promised;
        uint32_t left = textBytes;
        for (uint32_t i = 0; i < entries; ++i) {
            // Each text takes its zero byte; the last takes what is left.
            const uint32_t share =
                i + 1 == entries ? left : 2 + random(left - 2 * (entries - i) + 1);
            ASSERT_TRUE(push(queue, std::string(share - 1, 't'))) << "trial " << trial;
            left -= share;
        }
    }
    EXPECT_GT(promised, 300);
}

TEST_F(QueueFixture, ThirtyNineEntriesFillTheQueue) {
    CCommandQueue queue;
    for (int i = 0; i < 39; ++i) {
        ASSERT_TRUE(push(queue, "a"));
    }
    EXPECT_FALSE(push(queue, "a"));
    EXPECT_EQ(queue.available(), 1);
    queue.drop();
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(push(queue, "a"));
}

} // namespace
