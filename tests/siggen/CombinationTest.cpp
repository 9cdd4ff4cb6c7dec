// Combining channel lists into the tick-domain list.
#include "FirmwareFixture.h"
#include "ListMatchers.h"
#include "PSTOOLS.h"
#include "PassFailure.h"
#include "Trace.h"

#include <string>

namespace {

constexpr double kClock = 100e6; // 10 ns per tick, no prescale for short patterns
// A list duration is given in seconds, so a count of ticks times kTick turns back into the same
// count once it is combined at kClock: 100 ticks are 1 us.
constexpr double kTick = 1 / kClock;

// A channel playing (state, ticks) segments of alternating level, as a pulse train: its
// channel is the one the states name (channel 0 when all are low).
struct Pattern {
    bool periodic = true;
    TickSegments segments;
};

void setUp(PSChannel& channel, const Pattern& pattern) {
    std::vector<double> durations;
    if (!pattern.segments.empty() && pattern.segments.front().first == 0) {
        durations.push_back(0); // starts low
    }
    for (const auto& segment : pattern.segments) {
        durations.push_back(segment.second * kTick);
    }
    channel.m_mode = PSChannel::PTRAIN;
    channel.m_periodic = pattern.periodic;
    channel.m_pulsetrain.setDurations(std::make_shared<const std::vector<double>>(durations));
}

// A one-shot pattern of n segments of 2 ticks each, alternating, on channel 0.
Pattern alternating(int n) {
    Pattern pattern{false, {}};
    for (int i = 0; i < n; ++i) {
        pattern.segments.emplace_back(static_cast<uint8_t>(i % 2 == 0), 2);
    }
    return pattern;
}

// 200 segments of 16 000 000 ticks: 3.2e9 ticks in all.
Pattern longOneShot() {
    Pattern pattern{false, {}};
    for (int i = 0; i < 200; ++i) {
        pattern.segments.emplace_back(static_cast<uint8_t>(i % 2 == 0), 16000000);
    }
    return pattern;
}

int channelOf(const Pattern& pattern) {
    for (const auto& segment : pattern.segments) {
        if (segment.first != 0) {
            return __builtin_ctz(segment.first);
        }
    }
    return 0;
}

// Entry counts of the chunks handed out during a merge, in order. They live at file scope because
// recordChunk() is a free function without access to the fixture.
std::vector<int32_t> g_downloadedChunks;

bool recordChunk(const PSTickTransitionlist& chunk) {
    g_downloadedChunks.push_back(chunk.m_count);
    return true;
}

class CombinationTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
        g_downloadedChunks.clear();
        PSTOOLS::setChunkDownloadFunction(recordChunk);
        for (int i = 0; i < PSTOOLS::kChannels; ++i) {
            m_channels.emplace_back(static_cast<unsigned char>(i));
        }
    }

    void play(const Pattern& pattern) {
        setUp(m_channels[static_cast<size_t>(channelOf(pattern))], pattern);
    }

    bool combine(double clock = kClock) {
        m_out.clear();
        for (size_t i = 0; i < m_channels.size(); ++i) {
            m_cursors[i].begin(m_channels[i]);
        }
        return PSTOOLS::combineAndTransformTransitionlists(m_cursors, clock, m_out, m_prescale,
                                                           m_sequence);
    }

    std::vector<PSChannel> m_channels;
    PSTOOLS::Cursors m_cursors;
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
        Pattern first, second;
        int32_t sequence;
        TickSegments expected;
    };
    const Case cases[] = {
        {"periods 200 and 300 repeat to 600",
         Pattern{true, {{1, 100}, {0, 100}}},
         Pattern{true, {{2, 150}, {0, 150}}},
         600,
         {{3, 100}, {2, 50}, {0, 50}, {1, 100}, {2, 100}, {3, 50}, {1, 50}, {0, 100}}},
        {"one-shot of 250 stretched by 50 to three periods of 100",
         Pattern{true, {{1, 50}, {0, 50}}},
         Pattern{false, {{2, 100}, {0, 150}}},
         300,
         {{3, 50}, {2, 50}, {1, 50}, {0, 50}, {1, 50}, {0, 50}}},
        {"a one-shot holds its last level to the end",
         Pattern{true, {{1, 50}, {0, 50}}},
         Pattern{false, {{0, 30}, {2, 20}}},
         100,
         {{1, 30}, {3, 20}, {2, 50}}},
        {"equal neighbours are kept apart at the edges of the others",
         Pattern{false, {{1, 40}, {0, 60}}},
         Pattern{false, {{0, 40}, {2, 60}}},
         100,
         {{1, 40}, {2, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.first);
        play(c.second);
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
    const Case cases[] = {
        {0.1, 200e6, 2},
        {0.05, 200e6, 1},
        // 0.05 % above 24 bits at factor 1: the estimate's tolerance must not let it through.
        {16777215 * 1.0005 / 200e6, 200e6, 2},
        {10.0, 260e6, 155},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s");
        m_channels[0].m_mode = PSChannel::PTRAIN;
        m_channels[0].m_pulsetrain.setDurations(
            std::make_shared<const std::vector<double>>(std::vector<double>{c.seconds, c.seconds}));
        ASSERT_TRUE(combine(c.clock));
        EXPECT_EQ(m_prescale, c.expectedPrescale);
        const TickSegments expected =
            atEdges({{1, c.seconds}, {0, c.seconds}}, c.clock / c.expectedPrescale);
        EXPECT_LE(expected[0].second, PSTOOLS::kMaxSegmentTicks);
        EXPECT_EQ(tickSegments(m_out), expected);
    }
}

// Each refusal is traced and says why, with its numbers, for the error it is reported with.
TEST_F(CombinationTest, RefusedPatterns) {
    struct Case {
        const char* name;
        Pattern first, second;
        const char* trace;
        const char* reason;
    };
    const Case cases[] = {
        {"edges 1 tick apart", Pattern{true, {{1, 100}, {0, 100}}},
         Pattern{true, {{2, 101}, {0, 99}}}, "Duration less than minimum of 2 cycles",
         "channels 1 and 2: edges 1 tick apart, at least 2"},
        {"a 1-tick segment", Pattern{false, {{16, 1}, {0, 100}}}, Pattern{},
         "Duration less than minimum of 2 cycles", "channel 5: segment of 1 tick, at least 2"},
        {"a common period beyond 32 bits", Pattern{true, {{1, 25000}, {0, 25001}}},
         Pattern{true, {{2, 25001}, {0, 25002}}}, "Sequence exceeds 2147483647 ticks",
         "common period 25 s needs more than 2147483647 ticks"},
        {"a one-shot beyond 32 bits", longOneShot(), Pattern{}, "Sequence exceeds 2147483647 ticks",
         "common period 32 s needs more than 2147483647 ticks"},
        // Edges on even ticks only, never closer than 2 ticks.
        {"periods of 8004 and 8008 ticks", Pattern{true, {{1, 4002}, {0, 4002}}},
         Pattern{true, {{2, 4004}, {0, 4004}}}, "Max number of Transitions exceeded",
         "common period 160.2 ms needs 8004 transitions, at most 8000"},
        {"periods of 60000 and 59998 ticks", Pattern{true, {{1, 30000}, {0, 30000}}},
         Pattern{true, {{2, 29998}, {0, 30000}}}, "Max number of Transitions exceeded",
         "common period 18 s needs more than 100000 transitions, at most 8000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        markTraces();
        for (PSChannel& channel : m_channels) {
            channel.m_mode = PSChannel::OFF;
        }
        play(c.first);
        if (!c.second.segments.empty()) {
            play(c.second);
        }
        EXPECT_FALSE(combine());
        EXPECT_TRUE(traced(c.trace)) << console();
        EXPECT_STREQ(PassFailure::text(), c.reason);
    }
}

TEST_F(CombinationTest, PrescaleBeyondEightBitsIsRefused) {
    m_channels[2].m_mode = PSChannel::PTRAIN;
    m_channels[2].m_pulsetrain.setDurations(
        std::make_shared<const std::vector<double>>(std::vector<double>{30.0, 1.0}));
    EXPECT_FALSE(combine(200e6));
    EXPECT_TRUE(traced("Prescale factor above 255 needed"));
    EXPECT_STREQ(PassFailure::text(),
                 "channel 3: segment of 30 s needs a clock prescale above 255");
}

TEST_F(CombinationTest, FullChunksAreDownloadedDuringTheMerge) {
    liftHeapBudget(); // a pulse train of up to 8001 durations
    struct Case {
        int segments;
        bool ok;
        std::vector<int32_t> downloaded;
        int32_t left;
    };
    const Case cases[] = {
        {4000, true, {}, 4000},
        {4001, true, {4000}, 1},
        {8000, true, {4000}, 4000},
        {8001, false, {4000}, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.segments) + " segments");
        g_downloadedChunks.clear();
        play(alternating(c.segments));
        EXPECT_EQ(combine(), c.ok);
        EXPECT_EQ(g_downloadedChunks, c.downloaded);
        EXPECT_EQ(m_out.m_count, c.left);
        EXPECT_EQ(m_out.m_wraps, static_cast<int32_t>(c.downloaded.size()));
        if (c.ok) {
            m_out.finish();
            EXPECT_EQ(m_out.gettotalduration(), 2 * c.segments);
            EXPECT_EQ(m_out.transitionCount(), c.segments);
        }
    }
    EXPECT_TRUE(traced("Download chunk with 4000 transitions"));
    EXPECT_TRUE(traced("Max number of Transitions exceeded"));
}

TEST_F(CombinationTest, FailedChunkDownloadDoesNotStopTheMerge) {
    liftHeapBudget(); // a pulse train of 4002 durations
    PSTOOLS::setChunkDownloadFunction([](const PSTickTransitionlist&) { return false; });
    play(alternating(4002));
    EXPECT_TRUE(combine());
    EXPECT_EQ(m_out.m_count, 2);
    EXPECT_TRUE(traced("generatePulsePattern failed"));
}

TEST_F(CombinationTest, BusyCallbackRunsPerSegment) {
    static int calls;
    calls = 0;
    PSTOOLS::setBusyCheckCallback([] { ++calls; });
    play(alternating(10));
    ASSERT_TRUE(combine());
    EXPECT_EQ(calls, 10); // one per segment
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
