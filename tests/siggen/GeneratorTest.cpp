// Level lists in seconds, as the channel generators build them.
#include "FirmwareFixture.h"
#include "ListMatchers.h"
#include "PSChannel.h"
#include "Trace.h"

#include <chrono>
#include <string>

namespace {

// The lists hold seconds, so 0.5 * ms stands for 0.0005 in a segment.
constexpr double ms = 1e-3;
constexpr double us = 1e-6;

// Checks the level lists of single channels before any clock or merging comes into play. A test
// builds a PSChannel, sets its mode and the settings of that mode, and compares the segments from
// generate() with expected pairs of state and seconds. The state is the bit of the channel, 1
// shifted left by its number, so channel 2 gives 4. Settings that a test leaves alone keep the
// values of a new channel, and several expected lists depend on them.
class GeneratorTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
    }

    PSTransitionlist generate(PSChannel& channel) {
        PSTransitionlist list;
        list.m_items.push_back(PSTransition{0xFF, 1.0}); // must be replaced
        // The result is not looked at here; a refused setting shows as an empty list.
        // OffAndUnknownModesGiveNothing checks the returned value itself.
        channel.generate(list);
        return list;
    }
};

// Phase in degrees and duty in percent. The segments assume a period of 1 ms, the frequency of a
// new channel.
struct ClockCase {
    double phase;
    double duty;
    Segments expected; // channel 2, mask 4
};

TEST_F(GeneratorTest, ClockPhasesAndDuties) {
    // The phase is the point of the cycle at which the list begins. At 90 degrees and 50 % duty,
    // 0.25 ms of the high half are left, then come 0.5 ms low and the first 0.25 ms of the next
    // high half. At 180 degrees and 25 % the list begins inside the low part, so the high segment
    // lies in the middle. Segments of length zero are left out, which is why 0 % and 100 % give a
    // single one.
    const ClockCase cases[] = {
        {0, 50, {{4, 0.5 * ms}, {0, 0.5 * ms}}},
        {90, 50, {{4, 0.25 * ms}, {0, 0.5 * ms}, {4, 0.25 * ms}}},
        {180, 25, {{0, 0.5 * ms}, {4, 0.25 * ms}, {0, 0.25 * ms}}},
        {180, 50, {{0, 0.5 * ms}, {4, 0.5 * ms}}},                  // delay equals the high time
        {-90, 50, {{0, 0.25 * ms}, {4, 0.5 * ms}, {0, 0.25 * ms}}}, // as 270
        {270, 50, {{0, 0.25 * ms}, {4, 0.5 * ms}, {0, 0.25 * ms}}},
        {360, 50, {{4, 0.5 * ms}, {0, 0.5 * ms}}},
        {450, 50, {{4, 0.25 * ms}, {0, 0.5 * ms}, {4, 0.25 * ms}}}, // as 90
        {0, 0, {{0, 1 * ms}}},                                      // steady low
        {90, 100, {{4, 1 * ms}}},                                   // steady high
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + " duty " + std::to_string(c.duty));
        PSChannel channel(2);
        channel.m_mode = PSChannel::CLOCK;
        channel.m_periodic = 0; // a clock is periodic whatever the channel says
        channel.m_clock.m_phase = c.phase;
        channel.m_clock.m_duty = c.duty;
        PSTransitionlist list = generate(channel);
        EXPECT_EQ(list.m_periodic, 1);
        expectSegments(list.m_items, c.expected);
    }
}

TEST_F(GeneratorTest, ClockPhaseIsStoredNormalised) {
    PSChannel channel(0);
    channel.m_mode = PSChannel::CLOCK;
    channel.m_clock.m_phase = -90;
    // Called for its effect on the channel: it brings the phase into one turn and writes it back,
    // -90 + 360 = 270. The list is not needed.
    generate(channel);
    EXPECT_DOUBLE_EQ(channel.m_clock.m_phase, 270);
}

TEST_F(GeneratorTest, PulsesWithAndWithoutDelay) {
    struct Case {
        PSChannel::tMode mode;
        double delay;
        Segments expected; // channel 1, mask 2
    };
    // The 1 ms pulse and 9 ms pause are the values of a new channel; the test sets only the delay
    // and the second pulse. A delay of 0 must not leave an empty low segment at the front.
    const Case cases[] = {
        {PSChannel::PULSE, 0, {{2, 1 * ms}, {0, 9 * ms}}},
        {PSChannel::PULSE, 1 * us, {{0, 1 * us}, {2, 1 * ms}, {0, 9 * ms}}},
        {PSChannel::DPULSE, 0, {{2, 1 * ms}, {0, 9 * ms}, {2, 2 * ms}, {0, 3 * ms}}},
        {PSChannel::DPULSE,
         5 * us,
         {{0, 5 * us}, {2, 1 * ms}, {0, 9 * ms}, {2, 2 * ms}, {0, 3 * ms}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " delay " + std::to_string(c.delay));
        PSChannel channel(1);
        channel.m_mode = c.mode;
        channel.m_periodic = 0;
        // Both delays are set whatever the mode, so the one that is not in use must have no
        // effect.
        channel.m_pulse.m_delay = c.delay;
        channel.m_dpulse.m_delay = c.delay;
        channel.m_dpulse.m_pulse2 = 2 * ms;
        channel.m_dpulse.m_pause2 = 3 * ms;
        PSTransitionlist list = generate(channel);
        EXPECT_EQ(list.m_periodic, 0); // keeps the channel's flag
        expectSegments(list.m_items, c.expected);
    }
}

TEST_F(GeneratorTest, PulseTrains) {
    struct Case {
        std::vector<double> durations;
        Segments expected; // channel 3, mask 8
    };
    // The durations alternate between high and low, beginning with high. A 0 in first place skips
    // that high segment; a 0 further on refuses the whole train, not just the one segment.
    const Case cases[] = {
        {{1 * ms, 2 * ms, 3 * ms}, {{8, 1 * ms}, {0, 2 * ms}, {8, 3 * ms}}},
        {{0, 1 * ms, 2 * ms}, {{0, 1 * ms}, {8, 2 * ms}}}, // a leading 0 starts low
        {{1 * ms, 0, 1 * ms}, {}},                         // a 0 inside is refused
    };
    for (const Case& c : cases) {
        PSChannel channel(3);
        channel.m_mode = PSChannel::PTRAIN;
        channel.m_pulsetrain.m_durations = std::make_shared<const std::vector<double>>(c.durations);
        expectSegments(generate(channel).m_items, c.expected);
    }
    // Checked once after the loop, since only the last case is refused.
    EXPECT_NE(console().find("duration = 0 not allowed inside sequence"), std::string::npos);
}

TEST_F(GeneratorTest, PwmDutyFollowsTheSine) {
    PSChannel channel(0);
    channel.m_mode = PSChannel::PWM;
    // As with the clock, the mode makes the list periodic even though the flag of the channel is
    // off.
    channel.m_periodic = 0;
    channel.m_pwm.m_frequency = 1000;
    PSTransitionlist list = generate(channel);
    EXPECT_EQ(list.m_periodic, 1);
    // One sine period of 1 ms is split into 16 carrier periods with a high and a low segment each.
    ASSERT_EQ(list.m_items.size(), 32u);
    const double step = 1 * ms / 16;
    const struct {
        int period;
        // The duty is 0.5 + 0.495 sin(2 pi k / 16) for carrier period k: 0.5 at k = 0, 0.995 at
        // the crest k = 4 and 0.005 at the trough k = 12. It stops short of 0 and 1, so neither
        // segment of a pair vanishes.
        double duty;
    } cases[] = {{0, 0.5}, {4, 0.995}, {12, 0.005}};
    for (const auto& c : cases) {
        SCOPED_TRACE("carrier period " + std::to_string(c.period));
        const PSTransition& high = list.m_items[2 * c.period];
        const PSTransition& low = list.m_items[2 * c.period + 1];
        EXPECT_EQ(high.m_state, 1);
        EXPECT_EQ(low.m_state, 0);
        EXPECT_NEAR(high.m_duration, step * c.duty, 1e-12);
        EXPECT_NEAR(low.m_duration, step * (1 - c.duty), 1e-12);
    }
}

TEST_F(GeneratorTest, UartFrames) {
    // The test does not set a baud rate, so this has to match the rate of a new channel.
    const double bit = 1.0 / 115200;
    // Equal neighbours are joined into one segment, also across the parts of a frame. "G" has four
    // ones: the even parity bit is 0 and joins the last data bit to {0, 2}, while the odd one is 1
    // and joins the stop bit to {1, 2}. With 7 data bits the last bit sent is a 1, which also runs
    // into the stop bit.
    struct Case {
        const char* name;
        int32_t bits;
        int32_t stopbits;
        PSUart::tCRC crc;
        std::string text;
        Segments expected; // channel 0, mask 1, in bit times
    };
    // "G" = 0x47 = 0100 0111, sent LSB first: 1,1,1,0,0,0,1,0.
    const Case cases[] = {
        {"8N1", 8, 1, PSUart::NONE, "G", {{0, 1}, {1, 3}, {0, 3}, {1, 1}, {0, 1}, {1, 1}}},
        {"8E1", 8, 1, PSUart::EVEN, "G", {{0, 1}, {1, 3}, {0, 3}, {1, 1}, {0, 2}, {1, 1}}},
        {"8O1", 8, 1, PSUart::ODD, "G", {{0, 1}, {1, 3}, {0, 3}, {1, 1}, {0, 1}, {1, 2}}},
        {"7N1", 7, 1, PSUart::NONE, "G", {{0, 1}, {1, 3}, {0, 3}, {1, 2}}},
        {"7E2", 7, 2, PSUart::EVEN, "G", {{0, 1}, {1, 3}, {0, 3}, {1, 1}, {0, 1}, {1, 2}}},
        {"8N2", 8, 2, PSUart::NONE, "G", {{0, 1}, {1, 3}, {0, 3}, {1, 1}, {0, 1}, {1, 2}}},
        // The second start bit follows the first stop bit directly.
        {"two",
         8,
         1,
         PSUart::NONE,
         "GG",
         {{0, 1},
          {1, 3},
          {0, 3},
          {1, 1},
          {0, 1},
          {1, 1},
          {0, 1},
          {1, 3},
          {0, 3},
          {1, 1},
          {0, 1},
          {1, 1}}},
        {"empty", 8, 1, PSUart::NONE, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSChannel channel(0);
        channel.m_mode = PSChannel::UART;
        channel.m_uart.m_bits = c.bits;
        channel.m_uart.m_stopbits = c.stopbits;
        channel.m_uart.m_crc = c.crc;
        channel.m_uart.m_text = c.text;
        Segments expected = c.expected;
        for (auto& segment : expected) {
            // The expected lists are written in bit times and turned into seconds only here.
            segment.second *= bit;
        }
        expectSegments(generate(channel).m_items, expected);
    }
}

TEST_F(GeneratorTest, UartCharFrame) {
    PSUart uart(0);
    uart.m_crc = PSUart::ODD;
    uart.m_stopbits = 2;
    // One entry per bit, not yet joined into runs: the start bit, 8 data bits with the lowest
    // first, the parity bit and 2 stop bits make 12.
    const std::vector<bool> expected = {false, true, true,  true, false, false,
                                        false, true, false, true, true,  true};
    EXPECT_EQ(uart.UartChar('G'), expected);
}

TEST_F(GeneratorTest, BitstreamsAndNumbers) {
    const double bit = 2 * us;
    struct Case {
        const char* name;
        PSChannel::tMode mode;
        std::string bits;
        int32_t value;
        int32_t count;
        bool lsbFirst;
        Segments expected; // channel 5, mask 32, in bit times
    };
    // A character other than '1', such as the x, counts as low. 71 is 0b01000111: from the lowest
    // bit this gives three ones, three zeros, a one and a zero, and from the highest the reverse.
    // For -1 all 32 bits are set and form one run. No bits at all give an empty list, not a
    // segment of length zero.
    const Case cases[] = {
        {"10110", PSChannel::BITSTREAM, "10110", 0, 0, true, {{32, 1}, {0, 1}, {32, 2}, {0, 1}}},
        {"1x1", PSChannel::BITSTREAM, "1x1", 0, 0, true, {{32, 1}, {0, 1}, {32, 1}}},
        {"no bits", PSChannel::BITSTREAM, "", 0, 0, true, {}},
        {"71 LSB", PSChannel::NUMBER, "", 71, 8, true, {{32, 3}, {0, 3}, {32, 1}, {0, 1}}},
        {"71 MSB", PSChannel::NUMBER, "", 71, 8, false, {{0, 1}, {32, 1}, {0, 3}, {32, 3}}},
        {"-1 MSB 32", PSChannel::NUMBER, "", -1, 32, false, {{32, 32}}},
        {"0 bits", PSChannel::NUMBER, "", 71, 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSChannel channel(5);
        channel.m_mode = c.mode;
        // Both kinds of settings are filled in each case, and the mode alone decides which one is
        // used.
        channel.m_bitstream.m_bits = c.bits;
        channel.m_bitstream.m_tbit = bit;
        channel.m_number.m_value = c.value;
        channel.m_number.m_bits = c.count;
        channel.m_number.m_lsbfirst = c.lsbFirst;
        channel.m_number.m_tbit = bit;
        Segments expected = c.expected;
        for (auto& segment : expected) {
            segment.second *= bit;
        }
        expectSegments(generate(channel).m_items, expected);
    }
}

// Settings recalled from storage are not held to their limits: a bit count of two thousand
// million costs its runs, not its bits.
TEST_F(GeneratorTest, HugeRecalledBitCountsAreEncodedByTheirRuns) {
    const double bit = 1 * us;
    // Still fits an int32_t, whose largest value is 2 147 483 647.
    constexpr int32_t huge = 2000000000;
    // Both 'G' and 71 have their highest one in bit 6, so the bits from 7 upwards are zeros and
    // form a single run of huge - 7. The 7.0 makes that a double, as the segments need.
    struct Case {
        const char* name;
        PSChannel::tMode mode;
        int32_t bits;      // UART data bits or number bits
        int32_t stopbits;  // UART only
        bool lsbFirst;     // number only
        Segments expected; // channel 1, mask 2, in bit times
    };
    // UART "GG"; number 71 = 0b1000111.
    const Case cases[] = {
        {"UART data bits",
         PSChannel::UART,
         huge,
         1,
         true,
         {{0, 1},
          {2, 3},
          {0, 3},
          {2, 1},
          {0, huge - 7.0},
          {2, 1},
          {0, 1},
          {2, 3},
          {0, 3},
          {2, 1},
          {0, huge - 7.0},
          {2, 1}}},
        {"UART stop bits",
         PSChannel::UART,
         8,
         huge,
         true,
         {{0, 1},
          {2, 3},
          {0, 3},
          {2, 1},
          {0, 1},
          {2, huge},
          {0, 1},
          {2, 3},
          {0, 3},
          {2, 1},
          {0, 1},
          {2, huge}}},
        {"number LSB first",
         PSChannel::NUMBER,
         huge,
         0,
         true,
         {{2, 3}, {0, 3}, {2, 1}, {0, huge - 7.0}}},
        {"number MSB first",
         PSChannel::NUMBER,
         huge,
         0,
         false,
         {{0, huge - 7.0}, {2, 1}, {0, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSChannel channel(1);
        channel.m_mode = c.mode;
        channel.m_uart.m_text = "GG";
        channel.m_uart.m_bits = c.bits;
        channel.m_uart.m_stopbits = c.stopbits;
        // One million baud gives the UART the same bit time of 1 us as the numbers, so one factor
        // serves for all expected lists.
        channel.m_uart.m_baudrate = 1000000;
        channel.m_number.m_bits = c.bits;
        channel.m_number.m_lsbfirst = c.lsbFirst;
        channel.m_number.m_tbit = bit;
        Segments expected = c.expected;
        for (auto& segment : expected) {
            segment.second *= bit;
        }
        // Only the generation is timed. A loop over two thousand million bits could not finish
        // within the 100 ms, while a handful of runs takes next to no time.
        const auto start = std::chrono::steady_clock::now();
        const PSTransitionlist list = generate(channel);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        expectSegments(list.m_items, expected);
    }
}

TEST_F(GeneratorTest, OffAndUnknownModesGiveNothing) {
    // 0 is the mode of a channel that is off; 9 and 255 are forced in by the cast below and must
    // be handled in the same way.
    for (uint8_t mode : {0, 9, 255}) {
        PSChannel channel(0);
        channel.m_mode = static_cast<PSChannel::tMode>(mode);
        PSTransitionlist list;
        // An old entry must go even when nothing is generated, or a list used again would still
        // carry the segments of an earlier mode.
        list.m_items.push_back(PSTransition{1, 1.0});
        EXPECT_FALSE(channel.generate(list));
        EXPECT_TRUE(list.m_items.empty());
    }
}

TEST_F(GeneratorTest, SettingsOfAllModesStayWhenTheModeChanges) {
    PSChannel channel(4);
    channel.m_mode = PSChannel::PULSE;
    // Set before the switch to CLOCK and expected again after it: each mode has its own settings,
    // and generating a clock in between must not touch those of the pulse. The 9 ms pause is the
    // value of a new channel.
    channel.m_pulse.m_pulse = 3 * ms;
    channel.m_mode = PSChannel::CLOCK;
    generate(channel);
    channel.m_mode = PSChannel::PULSE;
    expectSegments(generate(channel).m_items, {{16, 3 * ms}, {0, 9 * ms}});
}

} // namespace
