// The generation controller: clock choice, DP data, waveform information and what reaches the
// FPGA model.
#include "Board/Heap.h"
#include "FPGA.h"
#include "FirmwareFixture.h"
#include "PllTable.h"
#include "SignalGeneration.h"
#include "Trace.h"
#include "main.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using SG = SignalGeneration;

// Drives whole passes of SignalGeneration against the simulated FPGA. A test makes its settings
// through the static SG functions, calls SG::generate() and then compares what the firmware
// reports (clock, waveform information, transition list) with what the model received and would
// play. SetUp() has to bring up the board and the FPGA before SG::initialize(), which gives each
// test its starting settings.
class ControllerTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
        ASSERT_TRUE(FPGA::init());
        SG::initialize();
    }

    // Channel 0 as a one-shot pulse: delay, pulse and pause in seconds.
    void pulse(double delay, double pulse, double pause, long channel = 0) {
        SG::setChannelMode(channel, PSChannel::PULSE);
        // Only the channel is a one-shot here. Whether the whole pattern repeats is a separate
        // setting, SG::setPeriodic().
        SG::setChannelPeriodic(channel, false);
        SG::setChannelPulseDelay(channel, delay);
        SG::setChannelPulsePulse(channel, pulse);
        SG::setChannelPulsePause(channel, pause);
    }
    sim::Fpga& fpga() { return board().fpga(); }
};

TEST_F(ControllerTest, ClockSearchFindsTheRecordForDivTimesF) {
    struct Case {
        double f;
        int div;
        uint16_t frequency; // 10 kHz units of the chosen record
    };
    // The chosen record runs at div times the requested clock: 50 MHz with div 3 takes the 150 MHz
    // record, 15000 in units of 10 kHz. The match need not be exact: 119.99 MHz times 2 is 239.98
    // MHz and takes the 240 MHz record.
    const Case cases[] = {
        {100e6, 2, 20000}, {50e6, 3, 15000},  {120e6, 2, 24000},
        {200e6, 1, 20000}, {260e6, 1, 26000}, {119.99e6, 2, 24000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.f));
        uint8_t div = 0;
        const int record = SG::findPllFrequency(c.f, div);
        ASSERT_GE(record, 0);
        EXPECT_EQ(div, c.div);
        EXPECT_EQ(plltable[record].frequency(), c.frequency);
    }
    uint8_t div = 0;
    // These two pin the index itself. Adding or moving records ahead of them in plltable changes
    // the numbers even if the frequencies stay right.
    EXPECT_EQ(SG::findPllFrequency(100e6, div), 1303);
    EXPECT_EQ(SG::findPllFrequency(120e6, div), 1685);
}

// A channel's cycle in ticks depends on its period and the clock only: a 100 kHz clock and a
// double pulse of 1 + 1 + 1 + 2 + 5 us have equal cycles at every clock, and combine.
TEST_F(ControllerTest, EqualPeriodsSplitDifferentlyGiveEqualCycles) {
    struct Case {
        const char* name;
        SG::tClockMode mode;
        double clock;
    };
    const Case cases[] = {
        {"AUTO", SG::CLOCK_AUTO, 0},
        {"DEFault", SG::CLOCK_DEFAULT, 0},
        {"USER 257.4 MHz", SG::CLOCK_USER, 257.4e6},
        {"USER 123.45 MHz", SG::CLOCK_USER, 123.45e6},
        {"USER 77.77 MHz", SG::CLOCK_USER, 77.77e6},
        {"USER 50.01 MHz", SG::CLOCK_USER, 50.01e6},
    };
    SG::setChannelMode(0, PSChannel::CLOCK);
    SG::setChannelClockFrequency(0, 100e3);
    SG::setChannelMode(3, PSChannel::DPULSE);
    SG::setChannelDpulseDelay(3, 1e-6);
    SG::setChannelDpulsePulse(3, 0, 1e-6);
    SG::setChannelDpulsePause(3, 0, 1e-6);
    SG::setChannelDpulsePulse(3, 1, 2e-6);
    SG::setChannelDpulsePause(3, 1, 5e-6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SG::setClockMode(c.mode);
        SG::setClock(c.clock);
        ASSERT_TRUE(SG::generate()) << SG::failureReason();
        // One cycle of both: the common period is the period itself.
        const double period = SG::getTransitionlist().gettotalduration() / SG::getActualClock();
        EXPECT_NEAR(period, 10e-6, 0.5 / SG::getActualClock());
        EXPECT_LE(SG::getTransitionlist().transitionCount(), 7);
    }
}

// Periods commensurate in time stay so in ticks, even where a bit is no whole number of ticks:
// edges are rounded from their time since the start of the sequence.
TEST_F(ControllerTest, UartTextsOfDifferentLengthsCombine) {
    SG::setClockMode(SG::CLOCK_DEFAULT); // 1736.1 ticks a bit at 115 200 baud
    SG::setChannelMode(0, PSChannel::UART);
    SG::setChannelUartString(0, "UUUU"); // with the idle frame, 5 frames
    SG::setChannelMode(1, PSChannel::UART);
    SG::setChannelUartString(1, "UU"); // 3 frames
    ASSERT_TRUE(SG::generate()) << SG::failureReason();
    // The common period of 15 frames, 150 bits.
    EXPECT_EQ(SG::getTransitionlist().gettotalduration(), 260417);
    EXPECT_NEAR(SG::getTransitionlist().gettotalduration() / SG::getActualClock(), 150.0 / 115200,
                0.5 / SG::getActualClock());
}

TEST_F(ControllerTest, ClockChoiceOfAPass) {
    struct Case {
        const char* name;
        SG::tClockMode mode;
        double requested;
        bool periodicClockChannel;
        double actual;
    };
    // The request counts only in USER mode. AUTO leaves the default 200 MHz unless a periodic
    // channel gives it a frequency to fit; the clock channel here keeps its initial 1 kHz.
    const Case cases[] = {
        {"DEFault ignores the request", SG::CLOCK_DEFAULT, 100e6, true, 200e6},
        {"USER 100 MHz", SG::CLOCK_USER, 100e6, false, 100e6},
        {"USER 50 MHz", SG::CLOCK_USER, 50e6, false, 50e6},
        {"USER 120 MHz", SG::CLOCK_USER, 120e6, false, 120e6},
        {"AUTO without a periodic channel", SG::CLOCK_AUTO, 100e6, false, 200e6},
        {"AUTO with 1 kHz takes the highest even record", SG::CLOCK_AUTO, 100e6, true, 260e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SG::setClockMode(c.mode);
        SG::setClock(c.requested);
        // Until the next pass the getter returns the request. SG::generate() then replaces it with
        // the clock it chose, so the order of these two checks matters.
        EXPECT_DOUBLE_EQ(SG::getActualClock(), c.requested);
        SG::setChannelMode(0, c.periodicClockChannel ? PSChannel::CLOCK : PSChannel::PULSE);
        SG::setChannelPeriodic(0, c.periodicClockChannel);
        ASSERT_TRUE(SG::generate());
        EXPECT_DOUBLE_EQ(SG::getActualClock(), c.actual);
        // Compares the firmware's figure with the rate that the model works out from the PLL
        // settings it received, to within 1 Hz.
        EXPECT_NEAR(fpga().clock().hz(), c.actual, 1.0);
        EXPECT_TRUE(fpga().clock().locked);
    }
}

TEST_F(ControllerTest, AllChannelsOffDownloadsNothing) {
    // A pattern without transitions is a successful pass, yet no 'D' message is sent and the FPGA
    // is not armed.
    EXPECT_TRUE(SG::generate());
    EXPECT_EQ(fpga().received('D'), 0u);
    EXPECT_FALSE(fpga().armed());
    EXPECT_EQ(SG::getWaveformInfo(), "Clock: 200.000 MHz\nTransitions: 0\nLength: 0 cycles\n"
                                     "Duration/Period:    0 ns");
}

TEST_F(ControllerTest, PulseReachesTheOutputsInExactTicks) {
    struct Case {
        SG::tClockMode mode;
        double requested;
        double tickRate; // of the PLL as the FPGA decodes it
        uint64_t delay, pulse, pause;
    };
    // The ticks are the times of the pulse multiplied by the rate: 1, 2 and 3 us at 200 MHz are
    // 200, 400 and 600. The request of 0 in the first case has no effect in default mode.
    const Case cases[] = {
        {SG::CLOCK_DEFAULT, 0, 200e6, 200, 400, 600},
        {SG::CLOCK_USER, 100e6, 100e6, 100, 200, 300},
        {SG::CLOCK_USER, 50e6, 50e6, 50, 100, 150},
        {SG::CLOCK_USER, 260e6, 260e6, 260, 520, 780},
    };
    // Set once for all cases, so each pass must work out its ticks again from the seconds and not
    // from the ticks of the pass before.
    pulse(1e-6, 2e-6, 3e-6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tickRate);
        SG::setClockMode(c.mode);
        SG::setClock(c.requested);
        ASSERT_TRUE(SG::generate());
        ASSERT_NE(fpga().lastRun(), nullptr);
        const sim::FpgaSequence& sequence = fpga().lastRun()->sequence;
        EXPECT_NEAR(fpga().lastRun()->clock.hz(), c.tickRate, 1.0);
        EXPECT_TRUE(sequence.periodic()); // the whole pattern repeats unless told otherwise
        const uint64_t length = c.delay + c.pulse + c.pause;
        EXPECT_EQ(sequence.lengthTicks(), length);
        std::vector<std::pair<uint64_t, uint8_t>> changes;
        sequence.forEachChange(length, [&](uint64_t tick, const sim::FpgaLevels& levels) {
            // Keeps a call only if the channel byte differs from the last one kept. A change of
            // the marker alone would otherwise add an entry with equal channels.
            if (changes.empty() || changes.back().second != levels.channels) {
                changes.emplace_back(tick, levels.channels);
            }
        });
        const std::vector<std::pair<uint64_t, uint8_t>> expected = {
            {0, 0}, {c.delay, 1}, {c.delay + c.pulse, 0}};
        EXPECT_EQ(changes, expected);
        // The marker lasts a fiftieth of the pattern, rounded down: 1200 / 50 = 24 ticks, and 1560
        // / 50 = 31 in the last case.
        EXPECT_EQ(fpga().markerWidth(), length / 50);
    }
    // The text describes the last case of the table: 1560 cycles at 260 MHz are 6 us. Adding a
    // case at the end changes it.
    EXPECT_EQ(SG::getWaveformInfo(), "Clock: 260.000 MHz\nTransitions: 3\nLength: 1560 cycles\n"
                                     "Duration/Period:   6.000 us");
}

TEST_F(ControllerTest, WaveformInformationOfA15msSequence) {
    // With no delay there is no leading low segment, hence 2 transitions. 1.5 ms at 200 MHz are
    // 300 000 cycles.
    pulse(0, 0.5e-3, 1e-3);
    ASSERT_TRUE(SG::generate());
    EXPECT_EQ(SG::getWaveformInfo(), "Clock: 200.000 MHz\nTransitions: 2\nLength: 300000 cycles\n"
                                     "Duration/Period:   1.500 ms");
}

TEST_F(ControllerTest, InversionMarkerAndPeriodicFlag) {
    // At 200 MHz channel 0 is high for 200 ticks and channel 1 for 400. The longer list sets the
    // length of 800, and channel 0 holds its low level until then.
    pulse(0, 1e-6, 1e-6, 0);
    pulse(0, 2e-6, 2e-6, 1);
    SG::setChannelInvertOutput(1, true);
    SG::setPeriodic(false);
    ASSERT_TRUE(SG::generate());
    EXPECT_EQ(fpga().invertMask(), 0x02);
    EXPECT_FALSE(fpga().periodic());
    const sim::FpgaSequence& sequence = fpga().lastRun()->sequence;
    // Channel 1 is high for the first 400 ticks and shown inverted: low, then high.
    EXPECT_EQ(sequence.levelsAtTick(0).channels, 0x01);
    // Both pulses are over by tick 500, so the inverted channel 1 is the only one that reads high.
    EXPECT_EQ(sequence.levelsAtTick(500).channels, 0x02);
    EXPECT_TRUE(sequence.levelsAtTick(0).marker);
    // 800 / 50 = 16, so the marker covers ticks 0 to 15 and tick 16 is the first without it.
    EXPECT_TRUE(sequence.levelsAtTick(800 / 50 - 1).marker);
    EXPECT_FALSE(sequence.levelsAtTick(800 / 50).marker);
}

TEST_F(ControllerTest, TriggerSettingsReachTheFpga) {
    using Source = sim::Fpga::TriggerSource;
    // The last case forces the value 9 into the source type with a cast; the firmware must treat
    // it as Auto.
    const struct {
        SG::tTriggerSource source;
        SG::tTriggerEdge edge;
        Source expected;
        sim::Fpga::TriggerEdge expectedEdge;
    } cases[] = {
        {SG::TRIGGER_AUTO, SG::EDGE_RISING, Source::Auto, sim::Fpga::TriggerEdge::Rising},
        {SG::TRIGGER_BUS, SG::EDGE_FALLING, Source::Bus, sim::Fpga::TriggerEdge::Falling},
        {SG::TRIGGER_EXTERNAL, SG::EDGE_FALLING, Source::External, sim::Fpga::TriggerEdge::Falling},
        {SG::TRIGGER_GATE, SG::EDGE_RISING, Source::Gate, sim::Fpga::TriggerEdge::Rising},
        {SG::TRIGGER_USER, SG::EDGE_RISING, Source::User, sim::Fpga::TriggerEdge::Rising},
        {static_cast<SG::tTriggerSource>(9), SG::EDGE_RISING, Source::Auto,
         sim::Fpga::TriggerEdge::Rising},
    };
    pulse(0, 1e-6, 1e-6);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        SG::setTriggerSource(c.source);
        SG::setTriggerEdge(c.edge);
        ASSERT_TRUE(SG::generate());
        EXPECT_EQ(fpga().triggerSource(), c.expected);
        EXPECT_EQ(fpga().triggerEdge(), c.expectedEdge);
    }
}

TEST_F(ControllerTest, EachTriggerSourceStartsThePatternItsOwnWay) {
    sim::Fpga& model = fpga();
    // Firmware calls and input levels are wrapped alike, so that a case can list either kind among
    // the ignored actions or as its start.
    const std::function<void()> bus = [] { SG::bustrigger(); };
    const std::function<void()> user = [] { SG::usertrigger(); };
    const std::function<void()> triggerHigh = [&] { model.driveTrigger(true); };
    const std::function<void()> triggerLow = [&] { model.driveTrigger(false); };
    const std::function<void()> gateHigh = [&] { model.driveGate(true); };
    struct Case {
        const char* name;
        SG::tTriggerSource source;
        SG::tTriggerEdge edge;
        std::vector<std::function<void()>> ignored; // none of these starts the pattern
        std::function<void()> start;                // nullptr: it starts at once
    };
    // In the falling case the ignored action raises the trigger input and leaves it high. That is
    // what gives triggerLow an edge to make, so the two have to stay in this order.
    const Case cases[] = {
        {"auto", SG::TRIGGER_AUTO, SG::EDGE_RISING, {}, nullptr},
        {"bus", SG::TRIGGER_BUS, SG::EDGE_RISING, {user, triggerHigh, gateHigh}, bus},
        {"user", SG::TRIGGER_USER, SG::EDGE_RISING, {bus, triggerHigh, gateHigh}, user},
        {"external rising",
         SG::TRIGGER_EXTERNAL,
         SG::EDGE_RISING,
         {bus, user, gateHigh},
         triggerHigh},
        {"external falling", SG::TRIGGER_EXTERNAL, SG::EDGE_FALLING, {triggerHigh}, triggerLow},
        {"gate", SG::TRIGGER_GATE, SG::EDGE_RISING, {bus, user, triggerHigh}, gateHigh},
    };
    pulse(0, 1e-6, 1e-6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left an input high. Both go low before the FPGA is armed again,
        // so that driving one high later is a real change and an old gate level cannot start the
        // pattern.
        model.driveTrigger(false);
        model.driveGate(false);
        SG::setTriggerSource(c.source);
        SG::setTriggerEdge(c.edge);
        ASSERT_TRUE(SG::generate());
        // Moves the simulated time on, so that playing() is asked about a moment after the arming.
        HAL_Delay(1);
        if (!c.start) {
            EXPECT_TRUE(model.playing(board().cpu().now()));
            continue;
        }
        // Checked after each action, not once at the end, so a start cannot be put down to a later
        // action.
        for (const auto& action : c.ignored) {
            action();
            HAL_Delay(1);
            EXPECT_FALSE(model.playing(board().cpu().now()));
        }
        c.start();
        HAL_Delay(1);
        EXPECT_TRUE(model.playing(board().cpu().now()));
    }
    // The gate plays the pattern only while it is high.
    model.driveGate(false);
    EXPECT_FALSE(model.playing(board().cpu().now()));
}

TEST_F(ControllerTest, PatternsBeyondOneChunk) {
    // Channel 1 toggles every 2 ticks (10 ns at the default 200 MHz) and repeats; channel 2 is
    // high once for as long as the pattern lasts, so the pattern has one segment per 2 ticks.
    struct Case {
        int segments;
        bool ok;
    };
    // One chunk holds 4000 entries and a pattern can use two, so 8000 is the most that passes. The
    // steps are even because channel 1 repeats in pairs of segments.
    const Case cases[] = {{4002, true}, {8000, true}, {8002, false}};
    SG::setClockMode(SG::CLOCK_DEFAULT);
    // The calls count channels from 0, while the comment above and the trace texts count from 1.
    SG::setChannelMode(0, PSChannel::BITSTREAM);
    SG::setChannelBitstreamTBit(0, 10e-9);
    SG::setChannelBitstreamString(0, "10");
    SG::setChannelMode(1, PSChannel::BITSTREAM);
    SG::setChannelPeriodic(1, false);
    SG::setChannelBitstreamString(1, "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        markTraces();
        // The single bit of this one-shot sets the length: 4002 x 10 ns are 8004 ticks, or 4002
        // segments of the toggling channel.
        SG::setChannelBitstreamTBit(1, c.segments * 10e-9);
        EXPECT_EQ(SG::generate(), c.ok);
        if (c.ok) {
            // The model has joined both chunks again, so the whole pattern is counted and not just
            // the last part. The list of the firmware gives the same totals.
            EXPECT_EQ(fpga().pattern().size(), static_cast<size_t>(c.segments));
            EXPECT_EQ(fpga().lastRun()->sequence.lengthTicks(), 2u * c.segments);
            EXPECT_EQ(SG::getTransitionlist().transitionCount(), c.segments);
            EXPECT_EQ(SG::getTransitionlist().gettotalduration(), 2 * c.segments);
        } else {
            EXPECT_TRUE(traced("Max number of Transitions exceeded"));
            EXPECT_TRUE(traced("combineAndTransformTransitionlists failed"));
            EXPECT_EQ(SG::getTransitionlist().transitionCount(), 0);
        }
    }
}

// A pass reads the channels' settings segment by segment and merges straight into the chunk:
// eight UART texts of 255 characters take no heap.
TEST_F(ControllerTest, APassHoldsNoChannelList) {
    SG::setClockMode(SG::CLOCK_DEFAULT);
    for (int channel = 0; channel < SG::kChannels; ++channel) {
        SG::setChannelMode(channel, PSChannel::UART);
        SG::setChannelUartBaudrate(channel, PSUart::BR921K6);
        SG::setChannelUartString(channel, std::string(255, 'U'));
    }
    sim::HeapMonitor::resetPeak();
    const size_t before = sim::HeapMonitor::inUse();
    ASSERT_TRUE(SG::generate());
    EXPECT_LT(sim::HeapMonitor::peak() - before, 512u);
    // All toggle every bit together: the idle frame and one segment per bit of 255 frames.
    EXPECT_EQ(fpga().pattern().size(), 1u + 255u * 10u);
}

TEST_F(ControllerTest, OutputDividerBeyondEightBitsFailsThePass) {
    pulse(0, 10.0, 1e-3); // prescale 120 at 200 MHz: 3 x 120 does not fit
    EXPECT_FALSE(SG::generate());
    // 10 s at 200 MHz are 2e9 ticks, 119.2 times the longest segment, which is rounded up to 120;
    // times 3 this gives the 360 in the trace.
    EXPECT_TRUE(traced("PLL output divider 360 above 255"));
    EXPECT_EQ(SG::getTransitionlist().transitionCount(), 0);
    EXPECT_EQ(fpga().received('D'), 0u);
}

TEST_F(ControllerTest, CombinationFailureClearsTheList) {
    pulse(0, 1e-6, 1e-6, 0);
    // At 200 MHz the pulses end at ticks 200 and 201. The combination refuses this, and the pass
    // adds its own trace and leaves the list empty.
    pulse(0, 1.005e-6, 1e-6, 1); // edges 1 tick apart
    EXPECT_FALSE(SG::generate());
    EXPECT_TRUE(traced("Duration less than minimum of 2 cycles"));
    EXPECT_TRUE(traced("combineAndTransformTransitionlists failed"));
    EXPECT_EQ(SG::getTransitionlist().transitionCount(), 0);
}

TEST_F(ControllerTest, DirectProgrammingData) {
    struct Case {
        const char* name;
        std::vector<long> data;
        bool accepted;
        int32_t count; // entries afterwards
    };
    const Case cases[] = {
        {"new list", {0, 1, 100, 0, 200, 3, 300}, true, 3},
        {"start beyond the entries", {5, 1, 100}, false, 3},
        {"append", {3, 2, 50}, true, 4},
        {"duration 1", {4, 1, 1}, false, 4},
        {"duration beyond 24 bits", {4, 1, 0x1000000}, false, 4},
        {"state 256", {4, 256, 100}, false, 4},
        {"negative state", {4, -1, 100}, false, 4},
        {"no elements", {}, false, 4},
        {"incomplete pair", {4, 1}, false, 4},
        {"negative start", {-1, 1, 100}, false, 4},
        {"restart", {0, 7, 0xFFFFFF}, true, 1},
    };
    EXPECT_FALSE(SG::setDPTransitions({0, 1, 100})); // DP mode off
    SG::setDPMode(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SG::setDPTransitions(c.data), c.accepted);
        EXPECT_EQ(SG::getTransitionlist().m_count, c.count);
    }
    EXPECT_EQ(SG::getMaxDurationTicks(), 0xFFFFFF);
}

TEST_F(ControllerTest, DirectProgrammingLimit) {
    liftHeapBudget(); // the whole pattern in one list, beyond the capacity of one write
    SG::setDPMode(true);
    std::vector<long> data{0};
    // 3999 entries are the most that direct programming takes, one less than a chunk holds.
    for (int i = 0; i < 3999; ++i) {
        data.insert(data.end(), {i % 2, 2});
    }
    EXPECT_TRUE(SG::setDPTransitions(data));
    // The start index 3999 is a valid place to append, so only the limit can be the reason for the
    // refusal.
    EXPECT_FALSE(SG::setDPTransitions({3999, 1, 2})); // a 4000th entry
    EXPECT_EQ(SG::getTransitionlist().m_count, 3999);
}

TEST_F(ControllerTest, DirectProgrammingPassPlaysTheData) {
    SG::setClock(100e6);
    SG::setChannelMode(0, PSChannel::PULSE);
    SG::setChannelInvertOutput(0, true); // ignored in DP mode
    SG::setDPMode(true);
    ASSERT_TRUE(SG::setDPTransitions({0, 0x81, 100, 0x00, 300}));
    // The second pass shows that a pass leaves the programmed entries in place and does not build
    // the list from the channels.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(SG::generate());
        EXPECT_EQ(SG::getWaveformInfo(), "Clock: 100.000 MHz\nTransitions: 2\n"
                                         "Length: 400 cycles\nDuration/Period:   4.000 us");
    }
    EXPECT_EQ(fpga().invertMask(), 0);
    EXPECT_NEAR(fpga().clock().hz(), 100e6, 1.0);
    // Here the width is a fiftieth of the 300-tick entry, 6 ticks, and not of the 400 ticks of the
    // whole pattern.
    EXPECT_EQ(fpga().markerWidth(), 300 / 50);
    const sim::FpgaSequence& sequence = fpga().lastRun()->sequence;
    EXPECT_EQ(sequence.lengthTicks(), 400u);
    // Tick 99 is the last of the first entry and tick 100 the first of the second.
    EXPECT_EQ(sequence.levelsAtTick(99).channels, 0x81);
    EXPECT_EQ(sequence.levelsAtTick(100).channels, 0x00);
}

TEST_F(ControllerTest, StopEmptiesTheList) {
    pulse(0, 1e-6, 1e-6);
    ASSERT_TRUE(SG::generate());
    // Stopping both silences the outputs and drops the list, so no transitions are reported for a
    // pattern that no longer plays.
    EXPECT_TRUE(SG::stop());
    EXPECT_EQ(SG::getTransitionlist().transitionCount(), 0);
    EXPECT_FALSE(fpga().playing(board().cpu().now()));
}

// A fixture of its own, because ControllerTest::SetUp() requires FPGA::init() to succeed.
class ControllerWithoutFpgaTest : public FirmwareFixture {};

TEST_F(ControllerWithoutFpgaTest, PassFailsCleanlyWithinTheRetries) {
    // The board is built by bringUp(), so the FPGA has to be taken away before that call.
    configure([](sim::BoardConfig& config) { config.fpgaAbsent = true; });
    bringUp();
    TraceInit();
    SG::initialize();
    SG::setChannelMode(0, PSChannel::PULSE);
    // HAL ticks are milliseconds: the bound below allows 100 x 125 + 200 = 12 700 ms for the whole
    // failing pass.
    const uint32_t start = HAL_GetTick();
    EXPECT_FALSE(SG::generate());
    // The reset's 100 attempts, then the periodic flag's 10 receptions.
    EXPECT_LT(HAL_GetTick() - start, 100u * 125 + 200);
    EXPECT_NE(console().find("setperiodic failed"), std::string::npos);
    EXPECT_EQ(SG::getTransitionlist().transitionCount(), 0);
}

} // namespace
