// Combining channel lists into the tick-domain list.
#include "FirmwareFixture.h"
#include "ListMatchers.h"
#include "PSTOOLS.h"
#include "Trace.h"

#include <string>

namespace {

constexpr double kClock = 100e6; // 10 ns per tick, no prescale for short patterns
// A list duration is given in seconds, so a count of ticks times kTick turns back into the same
// count once it is combined at kClock: 100 ticks are 1 us.
constexpr double kTick = 1 / kClock;

// A channel list from (state, ticks) segments.
PSTransitionlist ticksList(bool periodic, const TickSegments& segments) {
    PSTransitionlist list;
    list.m_periodic = periodic;
    for (const auto& [state, ticks] : segments) {
        list.m_items.push_back(PSTransition{state, ticks * kTick});
    }
    return list;
}

// A one-shot list of n segments of 2 ticks each, alternating, on channel 0.
PSTransitionlist alternating(int n) {
    PSTransitionlist list;
    for (int i = 0; i < n; ++i) {
        // The first segment is high and neighbours always differ, so each one stays a segment of
        // its own in the result. Two ticks is the shortest duration that the combination accepts.
        list.m_items.push_back(PSTransition{static_cast<uint8_t>(i % 2 == 0), 2 * kTick});
    }
    return list;
}

// 200 segments of 16 000 000 ticks: 3.2e9 ticks in all.
PSTransitionlist longOneShot() {
    TickSegments segments;
    for (int i = 0; i < 200; ++i) {
        // Each segment stays below the 16 777 215 ticks that fit at factor 1, so only the sum of
        // the segments is out of range.
        segments.emplace_back(i % 2, 16000000);
    }
    return ticksList(false, segments);
}

// Entry counts of the chunks handed out during a merge, in order. They live at file scope because
// recordChunk() is a free function without access to the fixture.
std::vector<int32_t> g_downloadedChunks;

bool recordChunk(const PSTickTransitionlist& chunk) {
    g_downloadedChunks.push_back(chunk.m_count);
    return true;
}

// Runs PSTOOLS::combineAndTransformTransitionlists() on up to eight channel lists. A test fills
// m_lists, calls combine() and then reads the merged ticks from m_out, the clock factor from
// m_prescale and the length of the pattern in ticks from m_sequence. Chunks that leave m_out
// during the merge show up in g_downloadedChunks.
class CombinationTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
        g_downloadedChunks.clear();
        // Installed again for each test, since a test may put its own download function in its
        // place.
        PSTOOLS::setChunkDownloadFunction(recordChunk);
        // Tests fill one or two of the lists; the rest stay empty and must not affect the result.
        m_lists.resize(8);
    }

    bool combine(double clock = kClock) {
        // A test calls this once per case on the same m_out, so entries of the case before have to
        // go first.
        m_out.clear();
        return PSTOOLS::combineAndTransformTransitionlists(m_lists, clock, m_out, m_prescale,
                                                           m_sequence);
    }

    std::vector<PSTransitionlist> m_lists;
    // Room for 4000 entries. The chunk tests depend on this number: segment 4001 is the first that
    // needs a place already taken.
    PSTickTransitionlist m_out{4000};
    uint8_t m_prescale = 0;
    int32_t m_sequence = 0;
};

TEST_F(CombinationTest, EmptyListsGiveNothing) {
    EXPECT_TRUE(combine());
    EXPECT_EQ(m_out.m_count, 0);
    EXPECT_TRUE(traced("no transitions defined"));
}

TEST_F(CombinationTest, MergesChannelsToTheCommonPeriod) {
    struct Case {
        const char* name;
        PSTransitionlist first, second;
        int32_t sequence;
        TickSegments expected;
    };
    // In the first case channel 0 falls at 100 and channel 1 at 150, which gives 3 for 100 ticks,
    // 2 for 50 and 0 for 50; both start together again only at 600. In the second the one-shot
    // ends at 250, so the length is rounded up to 300, the next multiple of 100, and its last low
    // level fills the gap.
    const Case cases[] = {
        {"periods 200 and 300 repeat to 600",
         ticksList(true, {{1, 100}, {0, 100}}),
         ticksList(true, {{2, 150}, {0, 150}}),
         600,
         {{3, 100}, {2, 50}, {0, 50}, {1, 100}, {2, 100}, {3, 50}, {1, 50}, {0, 100}}},
        {"one-shot of 250 stretched by 50 to three periods of 100",
         ticksList(true, {{1, 50}, {0, 50}}),
         ticksList(false, {{2, 100}, {0, 150}}),
         300,
         {{3, 50}, {2, 50}, {1, 50}, {0, 50}, {1, 50}, {0, 50}}},
        {"a one-shot holds its last level to the end",
         ticksList(true, {{1, 50}, {0, 50}}),
         ticksList(false, {{0, 30}, {2, 20}}),
         100,
         {{1, 30}, {3, 20}, {2, 50}}},
        {"equal neighbours are kept apart at the edges of the others",
         ticksList(false, {{1, 40}, {0, 60}}),
         ticksList(false, {{0, 40}, {2, 60}}),
         100,
         {{1, 40}, {2, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_lists[0] = c.first;
        m_lists[1] = c.second;
        ASSERT_TRUE(combine());
        EXPECT_EQ(m_prescale, 1);
        EXPECT_EQ(m_sequence, c.sequence);
        EXPECT_EQ(tickSegments(m_out), c.expected);
    }
}

TEST_F(CombinationTest, LongSegmentsArePrescaled) {
    struct Case {
        double seconds;
        double clock;
        int expectedPrescale;
    };
    // The factor is the smallest that brings the longest segment down to 16 777 215 ticks. 0.1 s
    // at 200 MHz is 20 000 000 ticks and needs 2; 10 s at 260 MHz is 2.6e9 ticks, 154.97 times the
    // limit, and needs 155.
    const Case cases[] = {
        {0.1, 200e6, 2},
        {0.05, 200e6, 1},
        // 0.05 % above 24 bits at factor 1: the estimate's tolerance must not let it through.
        {16777215 * 1.0005 / 200e6, 200e6, 2},
        {10.0, 260e6, 155},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s");
        m_lists[0].m_periodic = 1;
        m_lists[0].m_items = {{1, c.seconds}, {0, c.seconds}};
        ASSERT_TRUE(combine(c.clock));
        EXPECT_EQ(m_prescale, c.expectedPrescale);
        // Rounded to the nearest tick: 2.6e9 / 155 = 16 774 193.5 becomes 16 774 194.
        const int32_t ticks = static_cast<int32_t>(c.seconds * c.clock / c.expectedPrescale + 0.5);
        EXPECT_LE(ticks, PSTOOLS::kMaxSegmentTicks);
        EXPECT_EQ(tickSegments(m_out), (TickSegments{{1, ticks}, {0, ticks}}));
    }
}

TEST_F(CombinationTest, RefusedPatterns) {
    struct Case {
        const char* name;
        PSTransitionlist first, second;
        const char* trace;
    };
    // In the first case the mask shows only in the second segment of the first list, so looking at
    // first segments is not enough. The periods 50 001 and 50 003 share no factor, so their common
    // period is the product, 2 500 200 003 ticks.
    const Case cases[] = {
        {"the same mask twice", ticksList(true, {{0, 10}, {2, 100}}),
         ticksList(true, {{2, 50}, {0, 50}}),
         "Channel with bitmask 2 already used in other transitionlist"},
        {"edges 1 tick apart", ticksList(true, {{1, 100}, {0, 100}}),
         ticksList(true, {{2, 101}, {0, 99}}), "Duration less than minimum of 2 cycles"},
        {"a 1-tick segment", ticksList(false, {{1, 1}, {0, 100}}), PSTransitionlist{},
         "Duration less than minimum of 2 cycles"},
        {"a common period beyond 32 bits", ticksList(true, {{1, 25000}, {0, 25001}}),
         ticksList(true, {{2, 25001}, {0, 25002}}), "Sequence exceeds 2147483647 ticks"},
        {"a one-shot beyond 32 bits", longOneShot(), PSTransitionlist{},
         "Sequence exceeds 2147483647 ticks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases expect the same text, so a match has to come from the current case and not
        // from an earlier one.
        markTraces();
        m_lists[0] = c.first;
        m_lists[1] = c.second;
        EXPECT_FALSE(combine());
        EXPECT_TRUE(traced(c.trace)) << console();
    }
}

TEST_F(CombinationTest, PrescaleBeyondEightBitsIsRefused) {
    // 30 s at 200 MHz is 6e9 ticks, about 357.6 times the longest segment, so a factor of 358
    // would be needed.
    m_lists[0].m_items = {{1, 30.0}, {0, 1.0}};
    EXPECT_FALSE(combine(200e6));
    EXPECT_TRUE(traced("Prescale factor above 255 needed"));
}

TEST_F(CombinationTest, FullChunksAreDownloadedDuringTheMerge) {
    liftHeapBudget(); // one channel list of up to 8001 segments
    struct Case {
        int segments;
        bool ok;
        std::vector<int32_t> downloaded;
        int32_t left;
    };
    // A full list is sent only when a further segment needs room. That is why 4000 segments cause
    // no download and 8000 cause one, with 4000 entries left. Segment 8001 would need a second
    // download and is refused.
    const Case cases[] = {
        {4000, true, {}, 4000},
        {4001, true, {4000}, 1},
        {8000, true, {4000}, 4000},
        {8001, false, {4000}, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments");
        g_downloadedChunks.clear();
        m_lists[0] = alternating(c.segments);
        EXPECT_EQ(combine(), c.ok);
        EXPECT_EQ(g_downloadedChunks, c.downloaded);
        EXPECT_EQ(m_out.m_count, c.left);
        EXPECT_EQ(m_out.m_wraps, static_cast<int32_t>(c.downloaded.size()));
        if (c.ok) {
            // The totals are read after finish() and include the chunk already sent: 8000 segments
            // give 16 000 ticks although m_out holds only 4000 entries.
            m_out.finish();
            EXPECT_EQ(m_out.gettotalduration(), 2 * c.segments);
            EXPECT_EQ(m_out.transitionCount(), c.segments);
        }
    }
    EXPECT_TRUE(traced("Download chunk with 4000 transitions"));
    EXPECT_TRUE(traced("Max number of Transitions exceeded"));
}

TEST_F(CombinationTest, FailedChunkDownloadDoesNotStopTheMerge) {
    liftHeapBudget(); // one channel list of 4002 segments
    // The refusal is traced but the merge goes on as if the chunk had been taken, so the last 2 of
    // the 4002 segments are left in the list.
    PSTOOLS::setChunkDownloadFunction([](const PSTickTransitionlist&) { return false; });
    m_lists[0] = alternating(4002);
    EXPECT_TRUE(combine());
    EXPECT_EQ(m_out.m_count, 2);
    EXPECT_TRUE(traced("generatePulsePattern failed"));
}

TEST_F(CombinationTest, BusyCallbackRunsPerSegment) {
    // Static, so that the lambda can count without a capture; it is set to zero separately because
    // it outlives the test body.
    static int calls;
    calls = 0;
    PSTOOLS::setBusyCheckCallback([] { ++calls; });
    m_lists[0] = alternating(10);
    ASSERT_TRUE(combine());
    EXPECT_EQ(calls, 11); // one per segment and the final round that finds nothing left
    PSTOOLS::setBusyCheckCallback(nullptr);
}

TEST_F(CombinationTest, ListDurationWrapsAroundTheChunk) {
    PSTickTransitionlist list(4000);
    for (int32_t i = 0; i < 4000; ++i) {
        // Each duration equals its index, so a sum tells which entries were added up.
        list.append(0, i);
    }
    // The start is included and the end is not: 10 + 11 + ... + 19 = 145. With an end below the
    // start, the sum runs over the last entry and on from index 0.
    EXPECT_EQ(list.duration(10, 20), 145);
    EXPECT_EQ(list.duration(3998, 2), 3998 + 3999 + 0 + 1);
    EXPECT_FALSE(list.append(0, 1)); // full
}

TEST_F(CombinationTest, ActiveChannelsAreThoseWithAHighSegment) {
    PSTickTransitionlist list(4);
    list.append(0b0101, 10);
    list.append(0, 10);
    // 0b0101 sets channels 0 and 2. The low second segment does not take that away, and index 8,
    // past the eight bits of a state, is simply inactive, as is -1.
    const bool expected[] = {true, false, true, false, false, false, false, false, false};
    for (long channel = 0; channel < 9; ++channel) {
        EXPECT_EQ(list.isActiveChannel(channel), expected[channel]) << channel;
    }
    EXPECT_FALSE(list.isActiveChannel(-1));
}

} // namespace
