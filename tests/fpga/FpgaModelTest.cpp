/*
 * Checks how the simulated FPGA decodes commands and plays patterns, with the driver's own
 * functions as the sender. A test fills a Playback, play() sends it over the link, and the model
 * is then asked for its settings or for its output levels at a chosen nanosecond. Such times are
 * counted from start(), the beginning of the latest run, and follow from the clock that M, D and O
 * give. Unless a test changes them, the settings are a periodic pattern at 200 MHz that starts by
 * itself.
 */
#include "FPGA.h"
#include "FpgaTestSupport.h"
#include "PllChain.h"

#include <functional>

namespace {

using sim::Fpga;
using sim::FpgaLevels;

class FpgaModel : public FpgaFixture {
protected:
    // Needs a run to have begun; with a waiting trigger source that means after the trigger has
    // arrived.
    sim::Nanos start() { return fpga().lastRun()->start; }
    // The first nanosecond at or after tick n, for a clock of 50 MHz x M / (D x O).
    static sim::Nanos firstNanoOfTick(uint64_t n, uint64_t M, uint64_t D, uint64_t O) {
        const uint64_t numerator = n * D * O * 20000; // picoseconds x M
        // Adding M x 1000 - 1 rounds up. For M = 245, D = 17, O = 6, tick 2 lies at 4080000 /
        // 245000 = 16.65 ns and gives 17. Integer arithmetic keeps late ticks exact too: tick
        // 10000 gives 83266.
        return (numerator + M * 1000 - 1) / (M * 1000);
    }
};

TEST_F(FpgaModel, DecodesEverySetting) {
    startLink();
    Playback setup;
    // 70000 ticks need all three length bytes, as the marker width of 300 needs both of its own,
    // so a lost high byte or a swapped order would show.
    setup.pattern = {{0x01, 2}, {0x80, 70000}};
    setup.periodic = false;
    setup.mask = 0x81;
    setup.marker = 300;
    setup.M = 245, setup.D = 17, setup.O = 6;
    setup.source = FPGA::settriggersourceext;
    setup.edge = FPGA::settriggeredgefalling;
    play(setup);
    EXPECT_FALSE(fpga().periodic());
    EXPECT_EQ(fpga().invertMask(), 0x81);
    EXPECT_EQ(fpga().triggerSource(), Fpga::TriggerSource::External);
    EXPECT_EQ(fpga().triggerEdge(), Fpga::TriggerEdge::Falling);
    EXPECT_EQ(fpga().markerWidth(), 300);
    EXPECT_TRUE(fpga().clock().locked);
    EXPECT_EQ(fpga().clock().M, 245u);
    EXPECT_EQ(fpga().clock().D, 17u);
    EXPECT_EQ(fpga().clock().O, 6u);
    // 50 MHz x 245 / (17 x 6) = 120.098039 MHz, checked to within 1 Hz.
    EXPECT_NEAR(fpga().clock().hz(), 120.098039e6, 1.0);
    ASSERT_EQ(fpga().pattern().size(), 2u);
    EXPECT_EQ(fpga().pattern()[1].state, 0x80);
    EXPECT_EQ(fpga().pattern()[1].ticks, 70000u);
    // No edge has come on the external input, so the pattern is loaded and waiting.
    EXPECT_TRUE(fpga().armed());
}

// At 120.098 MHz a tick lasts 8.3265... ns: each edge must fall on its exact tick.
TEST_F(FpgaModel, PlaysThePatternOnTheTicksOfTheDecodedClock) {
    startLink();
    Playback setup;
    setup.pattern = {{0x01, 2}, {0x06, 3}, {0x00, 5}};
    setup.M = 245, setup.D = 17, setup.O = 6;
    play(setup);
    ASSERT_TRUE(fpga().playing(now()));
    struct Edge {
        uint64_t tick;
        uint8_t before, after;
    };
    // One pass lasts 2 + 3 + 5 = 10 ticks, so the edges come again at 10, 12 and 15. Tick 10000
    // begins a much later pass, where a tick rounded to 8 ns would already be more than 3 us
    // early.
    const std::vector<Edge> edges = {{2, 0x01, 0x06},  {5, 0x06, 0x00},  {10, 0x00, 0x01},
                                     {12, 0x01, 0x06}, {15, 0x06, 0x00}, {10000, 0x00, 0x01}};
    for (const Edge& e : edges) {
        const sim::Nanos at = start() + firstNanoOfTick(e.tick, 245, 17, 6);
        // The nanosecond before must still show the old state and the next one the new, which pins
        // the edge to a single nanosecond.
        EXPECT_EQ(fpga().levelsAt(at - 1).channels, e.before) << e.tick;
        EXPECT_EQ(fpga().levelsAt(at).channels, e.after) << e.tick;
    }
}

TEST_F(FpgaModel, InvertsTheOutputsAndMarksEachSequenceStart) {
    startLink();
    Playback setup;
    setup.pattern = {{0x01, 100}, {0x00, 100}};
    setup.mask = 0x0F;
    setup.marker = 50;
    play(setup); // 200 MHz: 5 ns per tick
    const sim::Nanos t0 = start();
    struct Sample {
        uint64_t tick;
        FpgaLevels levels;
    };
    // The mask flips the low four channels, so 0x01 becomes 0x0E and 0x00 becomes 0x0F. The marker
    // is not inverted: it is high for the first 50 ticks of a pass, 0 to 49 and again 200 to 249.
    const std::vector<Sample> samples = {
        {0, {0x0E, true}},    {49, {0x0E, true}},  {50, {0x0E, false}}, {100, {0x0F, false}},
        {199, {0x0F, false}}, {200, {0x0E, true}}, {249, {0x0E, true}}, {250, {0x0E, false}},
    };
    for (const Sample& s : samples) {
        const FpgaLevels levels = fpga().levelsAt(t0 + 5 * s.tick);
        EXPECT_EQ(levels.channels, s.levels.channels) << s.tick;
        EXPECT_EQ(levels.marker, s.levels.marker) << s.tick;
    }
    // Before the first tick, as after a stop, the channels rest at 0, which the mask turns into
    // 0x0F.
    const FpgaLevels rest = fpga().levelsAt(t0 - 1);
    EXPECT_EQ(rest.channels, 0x0F);
    EXPECT_FALSE(rest.marker);
    ASSERT_TRUE(FPGA::stop());
    EXPECT_FALSE(fpga().playing(now()));
    EXPECT_EQ(fpga().levelsAt(now()).channels, 0x0F);
}

TEST_F(FpgaModel, AOneShotPatternHoldsItsLastState) {
    startLink();
    Playback setup;
    setup.pattern = {{0x01, 10}, {0x02, 10}};
    setup.periodic = false;
    // Far longer than the 20 ticks of the pattern: the marker runs its full width even though the
    // pattern has ended.
    setup.marker = 1000;
    play(setup);
    const sim::Nanos t0 = start();
    EXPECT_EQ(fpga().levelsAt(t0 + 5 * 15).channels, 0x02);
    EXPECT_EQ(fpga().levelsAt(t0 + 5 * 100000).channels, 0x02);
    EXPECT_TRUE(fpga().levelsAt(t0 + 5 * 999).marker);
    EXPECT_FALSE(fpga().levelsAt(t0 + 5 * 1000).marker);
    // The pattern covers ticks 0 to 19, so at tick 20 it no longer plays, although the outputs
    // keep 0x02.
    EXPECT_FALSE(fpga().playing(t0 + 5 * 20));
}

TEST_F(FpgaModel, EachTriggerSourceStartsThePatternOnItsOwnEvent) {
    startLink();
    using Action = std::function<void(Fpga&)>;
    struct Case {
        const char* name;
        bool (*source)();
        bool (*edge)();
        Action other; // must not start the pattern
        Action fire;  // must start it
    };
    // For the falling edge, other raises the line. That rising edge must be ignored, and it also
    // prepares the falling edge that fire produces.
    const std::vector<Case> cases = {
        {"bus", FPGA::settriggersourcebus, FPGA::settriggeredgerising,
         [](Fpga&) { FPGA::usertrigger(); }, [](Fpga&) { FPGA::bustrigger(); }},
        {"user", FPGA::settriggersourceuser, FPGA::settriggeredgerising,
         [](Fpga&) { FPGA::bustrigger(); }, [](Fpga&) { FPGA::usertrigger(); }},
        {"external rising", FPGA::settriggersourceext, FPGA::settriggeredgerising,
         [](Fpga& f) { f.driveGate(true); }, [](Fpga& f) { f.driveTrigger(true); }},
        {"external falling", FPGA::settriggersourceext, FPGA::settriggeredgefalling,
         [](Fpga& f) { f.driveTrigger(true); }, [](Fpga& f) { f.driveTrigger(false); }},
        {"gate", FPGA::settriggersourceextgate, FPGA::settriggeredgerising,
         [](Fpga& f) { f.driveTrigger(true); }, [](Fpga& f) { f.driveGate(true); }},
    };
    for (const Case& c : cases) {
        // An earlier case may have left a line high, and driving it high again would make no edge.
        // Both are lowered before the next pattern is armed.
        fpga().driveTrigger(false);
        fpga().driveGate(false);
        Playback setup;
        setup.pattern = {{0x01, 10}, {0x00, 10}};
        setup.source = c.source;
        setup.edge = c.edge;
        play(setup);
        EXPECT_FALSE(fpga().playing(now())) << c.name;
        c.other(fpga());
        // The bus and user triggers are bytes on the link and need time to arrive before the model
        // is asked.
        HAL_Delay(1);
        EXPECT_FALSE(fpga().playing(now())) << c.name;
        c.fire(fpga());
        HAL_Delay(1);
        EXPECT_TRUE(fpga().playing(now())) << c.name;
    }
    // The gate stops the pattern when it falls; the outputs return to rest.
    fpga().driveGate(false);
    // Relies on the gate case being the last in the table, because its pattern is the one still
    // running here.
    EXPECT_FALSE(fpga().playing(now()));
    EXPECT_EQ(fpga().levelsAt(now()).channels, 0x00);
}

TEST_F(FpgaModel, AutoStartsAtOnceAndAOneShotPlaysAgainOnTheNextTrigger) {
    startLink();
    Playback setup;
    setup.pattern = {{0x01, 10}, {0x02, 10}};
    play(setup);
    EXPECT_TRUE(fpga().playing(now()));

    setup.periodic = false;
    setup.source = FPGA::settriggersourcebus;
    play(setup);
    FPGA::bustrigger();
    HAL_Delay(1);
    // At 5 ns per tick this run lasts 100 ns. The second trigger comes without a new play(), so a
    // later start proves that the one-shot stays ready for another run.
    const sim::Nanos first = start();
    EXPECT_FALSE(fpga().playing(now())); // 20 ticks are long over
    FPGA::bustrigger();
    HAL_Delay(1);
    EXPECT_GT(start(), first);
}

TEST_F(FpgaModel, ChunksMakeOnePatternAndTheNextPassReplacesIt) {
    startLink();
    std::vector<std::pair<uint8_t, int32_t>> chunk(4000, {0x01, 2});
    // Reset empties the pattern and each download appends to it, even with another command in
    // between, which makes 4000 + 1 entries. Without the second reset the last two entries would
    // be added to the old pattern.
    ASSERT_TRUE(FPGA::reset());
    ASSERT_TRUE(FPGA::downloadPulsePattern(tickList(chunk)));
    ASSERT_TRUE(FPGA::setperiodic(true));
    ASSERT_TRUE(FPGA::downloadPulsePattern(tickList({{0x02, 7}})));
    ASSERT_EQ(fpga().pattern().size(), 4001u);
    EXPECT_EQ(fpga().pattern().back().state, 0x02);
    EXPECT_EQ(fpga().pattern().back().ticks, 7u);

    ASSERT_TRUE(FPGA::reset());
    EXPECT_TRUE(fpga().pattern().empty());
    ASSERT_TRUE(FPGA::downloadPulsePattern(tickList({{0x04, 3}, {0x00, 3}})));
    EXPECT_EQ(fpga().pattern().size(), 2u);
}

TEST_F(FpgaModel, NothingPlaysWithoutALockedClock) {
    startLink();
    Playback setup;
    setup.pattern = {{0x01, 10}, {0x00, 10}};
    // The output would be an ordinary 100 MHz; what prevents the lock is the VCO at 50 x 12 / 2 =
    // 300 MHz. With D = 1 it would run at 600 MHz.
    setup.M = 12, setup.D = 2, setup.O = 3; // VCO 300 MHz
    play(setup);
    EXPECT_FALSE(fpga().clock().locked);
    EXPECT_FALSE(fpga().playing(now()));
}

TEST_F(FpgaModel, HoldingTheReconfigurationLineLowSilencesTheFpga) {
    startLink();
    ASSERT_TRUE(FPGA::setinvertoutputmask(0x55));
    HAL_GPIO_WritePin(GPIOC, GPIO_PIN_7, GPIO_PIN_RESET);
    EXPECT_FALSE(fpga().configured());
    // While the line is low the model sends no acknowledgement, so the driver's call has to report
    // failure.
    EXPECT_FALSE(FPGA::setinvertoutputmask(0x55));
    HAL_GPIO_WritePin(GPIOC, GPIO_PIN_7, GPIO_PIN_SET);
    // Gives the model time to load its configuration after the line rises. Settings made before
    // are gone, so the mask has to be sent again.
    HAL_Delay(50);
    EXPECT_TRUE(fpga().configured());
    EXPECT_EQ(fpga().invertMask(), 0); // the configuration starts afresh
    EXPECT_TRUE(FPGA::setinvertoutputmask(0x55));
}

} // namespace
