// Channel patterns as the combination reads them: segments in ticks, each edge at the rounded
// tick of its time since the start of the cycle.
#include "FirmwareFixture.h"
#include "ListMatchers.h"
#include "PSChannel.h"
#include "Trace.h"

#include <string>

namespace {

constexpr double ms = 1e-3;
constexpr double us = 1e-6;
constexpr double kRate = 100e6; // ticks per second in these cases

class GeneratorTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
    }

    // One cycle, with the expected segments given in seconds.
    void expectCycle(PSChannel& channel, const Segments& seconds, bool periodic) {
        bool isPeriodic = !periodic;
        EXPECT_EQ(cycleOf(channel, kRate, &isPeriodic), atEdges(seconds, kRate));
        if (!seconds.empty()) {
            EXPECT_EQ(isPeriodic, periodic);
        }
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
        expectCycle(channel, c.expected, true);
    }
}

TEST_F(GeneratorTest, ClockPhaseIsStoredNormalised) {
    PSChannel channel(0);
    channel.m_mode = PSChannel::CLOCK;
    channel.m_clock.m_phase = -90;
    cycleOf(channel, kRate);
    EXPECT_DOUBLE_EQ(channel.m_clock.m_phase, 270);
}

TEST_F(GeneratorTest, PulsesWithAndWithoutDelay) {
    struct Case {
        PSChannel::tMode mode;
        double delay;
        Segments expected; // channel 1, mask 2
    };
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
        channel.m_pulse.m_delay = c.delay;
        channel.m_dpulse.m_delay = c.delay;
        channel.m_dpulse.m_pulse2 = 2 * ms;
        channel.m_dpulse.m_pause2 = 3 * ms;
        expectCycle(channel, c.expected, false); // keeps the channel's flag
    }
}

TEST_F(GeneratorTest, PulseTrains) {
    struct Case {
        std::vector<double> durations;
        Segments expected; // channel 3, mask 8
    };
    const Case cases[] = {
        {{1 * ms, 2 * ms, 3 * ms}, {{8, 1 * ms}, {0, 2 * ms}, {8, 3 * ms}}},
        {{0, 1 * ms, 2 * ms}, {{0, 1 * ms}, {8, 2 * ms}}}, // a leading 0 starts low
        {{1 * ms, 0, 1 * ms}, {}},                         // a 0 inside is refused
    };
    for (const Case& c : cases) {
        PSChannel channel(3);
        channel.m_mode = PSChannel::PTRAIN;
        channel.m_pulsetrain.setDurations(std::make_shared<const std::vector<double>>(c.durations));
        expectCycle(channel, c.expected, true);
    }
    EXPECT_NE(console().find("duration = 0 not allowed inside sequence"), std::string::npos);
}

TEST_F(GeneratorTest, PwmDutyFollowsTheSine) {
    PSChannel channel(0);
    channel.m_mode = PSChannel::PWM;
    channel.m_periodic = 0;
    channel.m_pwm.m_frequency = 1000;
    bool periodic = false;
    const TickSegments cycle = cycleOf(channel, kRate, &periodic);
    EXPECT_TRUE(periodic);
    ASSERT_EQ(cycle.size(), 32u);
    const double step = 1 * ms / 16 * kRate;
    const struct {
        int period;
        double duty;
    } cases[] = {{0, 0.5}, {4, 0.995}, {12, 0.005}};
    for (const auto& c : cases) {
        SCOPED_TRACE("carrier period " + std::to_string(c.period));
        const auto& high = cycle[static_cast<size_t>(2 * c.period)];
        const auto& low = cycle[static_cast<size_t>(2 * c.period + 1)];
        EXPECT_EQ(high.first, 1);
        EXPECT_EQ(low.first, 0);
        EXPECT_NEAR(high.second, step * c.duty, 1);
        EXPECT_NEAR(low.second, step * (1 - c.duty), 1);
    }
}

// Each text is led by one frame time of idle (high), so that its first start bit falls.
TEST_F(GeneratorTest, UartFrames) {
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
        if (!expected.empty()) {
            const double frame = 1 + c.bits + (c.crc != PSUart::NONE ? 1 : 0) + c.stopbits;
            expected.insert(expected.begin(), {1, frame});
        }
        EXPECT_EQ(cycleOf(channel, kRate), atEdges(expected, kRate / 115200));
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
    const double bit = 2.5 * us;
    struct Case {
        const char* name;
        PSChannel::tMode mode;
        std::string bits;
        int32_t value;
        int32_t count;
        bool lsbFirst;
        Segments expected; // channel 5, mask 32, in bit times
    };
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
        channel.m_bitstream.m_bits = c.bits;
        channel.m_bitstream.m_tbit = bit;
        channel.m_number.m_value = c.value;
        channel.m_number.m_bits = c.count;
        channel.m_number.m_lsbfirst = c.lsbFirst;
        channel.m_number.m_tbit = bit;
        EXPECT_EQ(cycleOf(channel, kRate), atEdges(c.expected, bit * kRate));
    }
}

// Settings recalled from storage are not held to their limits: counts far beyond them are held
// within 16 data bits, 8 stop bits and 64 number bits.
TEST_F(GeneratorTest, HugeRecalledBitCountsAreHeldWithinAFewDozenBits) {
    constexpr int32_t huge = 2000000000;
    struct Case {
        const char* name;
        PSChannel::tMode mode;
        int32_t bits;      // UART data bits or number bits
        int32_t stopbits;  // UART only
        bool lsbFirst;     // number only
        Segments expected; // channel 1, mask 2, in bit times
    };
    // UART "G" after a frame time of idle; number 71 = 0b1000111.
    const Case cases[] = {
        {"UART data bits",
         PSChannel::UART,
         huge,
         1,
         true,
         {{2, 18}, {0, 1}, {2, 3}, {0, 3}, {2, 1}, {0, 16 - 7.0}, {2, 1}}},
        {"UART stop bits",
         PSChannel::UART,
         8,
         huge,
         true,
         {{2, 17}, {0, 1}, {2, 3}, {0, 3}, {2, 1}, {0, 1}, {2, 8}}},
        {"number LSB first",
         PSChannel::NUMBER,
         huge,
         0,
         true,
         {{2, 3}, {0, 3}, {2, 1}, {0, 64 - 7.0}}},
        {"number MSB first",
         PSChannel::NUMBER,
         huge,
         0,
         false,
         {{0, 64 - 7.0}, {2, 1}, {0, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PSChannel channel(1);
        channel.m_mode = c.mode;
        channel.m_uart.m_text = "G";
        channel.m_uart.m_bits = c.bits;
        channel.m_uart.m_stopbits = c.stopbits;
        channel.m_uart.m_baudrate = 1000000;
        channel.m_number.m_bits = c.bits;
        channel.m_number.m_lsbfirst = c.lsbFirst;
        channel.m_number.m_tbit = 1 * us;
        EXPECT_EQ(cycleOf(channel, kRate), atEdges(c.expected, 1 * us * kRate));
    }
}

TEST_F(GeneratorTest, OffAndUnknownModesGiveNothing) {
    for (uint8_t mode : {0, 9, 255}) {
        PSChannel channel(0);
        channel.m_mode = static_cast<PSChannel::tMode>(mode);
        PSChannelCursor cursor;
        EXPECT_FALSE(cursor.begin(channel));
        EXPECT_TRUE(cursor.empty());
    }
}

TEST_F(GeneratorTest, SettingsOfAllModesStayWhenTheModeChanges) {
    PSChannel channel(4);
    channel.m_mode = PSChannel::PULSE;
    channel.m_pulse.m_pulse = 3 * ms;
    channel.m_mode = PSChannel::CLOCK;
    cycleOf(channel, kRate);
    channel.m_mode = PSChannel::PULSE;
    expectCycle(channel, {{16, 3 * ms}, {0, 9 * ms}}, true);
}

} // namespace
