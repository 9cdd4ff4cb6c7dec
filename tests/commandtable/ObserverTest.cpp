// Parameters reach the signal-generation controller through their observers and update
// functions, driven by SCPI commands on the real command table.
#include "Blob.h"
#include "CommandTableFixture.h"

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using SG = SignalGeneration;
using Segments = std::vector<std::pair<int, uint32_t>>;

constexpr const char* kDataRefused =
    "-220,\"Parameter error;direct-programming data refused: DP mode off, or a start index, "
    "state or duration out of range\"";

// Commands go in as SCPI text, and the results are read at the far ends: the static state of the
// controller and the simulated FPGA, which counts received commands by letter and keeps the
// downloaded pattern.
class ObserverTest : public CommandTableFixture {
protected:
    // Runs lines that must all succeed without an answer.
    void set(std::initializer_list<const char*> lines) {
        for (const char* line : lines) {
            EXPECT_EQ(run(line), "") << line;
            // Checked after each line, so that a failure names the line that caused it. Lines
            // meant to fail must go through run() instead, as must queries.
            EXPECT_EQ(errors(), "") << line;
        }
    }
    // The FPGA's segments as pairs of output state and ticks, in a form that can be compared with
    // a literal list.
    Segments pattern() {
        Segments segments;
        for (const sim::FpgaSegment& s : fpga().pattern()) {
            segments.emplace_back(s.state, s.ticks);
        }
        return segments;
    }
    // Channel 1 as a pulse of 1, 2 and 3 us in a one-shot pattern at a user clock of 100 MHz,
    // inverted, started by the bus.
    void storePulseSettings() {
        set({"CLOC:MODE USER", ":CLOC 100E6", "CHAN1:MODE PULS",
             "CHAN1:PULS:DEL 1US;PULS 2US;PAUS 3US", "CHAN1:PER OFF", "SOUR:PER OFF",
             "CHAN1:INV ON", "TRIG:SOUR BUS"});
    }
};

TEST_F(ObserverTest, ChangesWhileOffOnlyStoreAndStateOnGeneratesWithAllOfThem) {
    storePulseSettings();
    // 'D' is the download of a pattern: none may happen while the state is off.
    EXPECT_EQ(fpga().received('D'), 0u);
    EXPECT_FALSE(fpga().armed());

    set({"SOUR:STAT ON"});
    // At 100 MHz a microsecond is 100 ticks, so 1, 2 and 3 us become 100, 200 and 300. The states
    // are those before inversion, which the FPGA receives separately as a mask.
    EXPECT_EQ(pattern(), (Segments{{0, 100}, {1, 200}, {0, 300}}));
    EXPECT_EQ(fpga().invertMask(), 0x01);
    EXPECT_FALSE(fpga().periodic());
    EXPECT_EQ(fpga().triggerSource(), sim::Fpga::TriggerSource::Bus);
    EXPECT_NEAR(fpga().clock().hz(), 100e6, 1.0);
    EXPECT_TRUE(fpga().armed());
    EXPECT_EQ(run("STATE?"), "1\n");

    // While on, each change regenerates at once.
    set({"CHAN1:PULS:PULS 4US"});
    EXPECT_EQ(pattern(), (Segments{{0, 100}, {1, 400}, {0, 300}}));
    // One download for switching on and one for the changed pulse.
    EXPECT_EQ(fpga().received('D'), 2u);
}

// Settings only mark the pattern stale; one pass follows the line, and a pass whose pattern the
// FPGA plays already sends nothing.
TEST_F(ObserverTest, OnePassPerChangeAndNoDownloadOfWhatPlays) {
    storePulseSettings();
    set({"SOUR:STAT ON"});
    struct Case {
        const char* line;
        uint64_t downloads; // of patterns, then of PLL settings
        uint64_t plls;
    };
    const Case cases[] = {
        {"CHAN1:PULS:DEL 2US;PULS 1US;PAUS 1US", 1, 0},
        {"CHAN1:PULS:DEL 2US;PULS 1US;PAUS 1US", 0, 0},
        {"CHAN1:INV OFF", 1, 0},
        {":CLOC 50E6", 1, 1},
        {"CHAN1:PULS:PULS 1US", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const uint64_t downloads = fpga().received('D');
        const uint64_t plls = fpga().received('L');
        set({c.line});
        EXPECT_EQ(fpga().received('D') - downloads, c.downloads);
        EXPECT_EQ(fpga().received('L') - plls, c.plls);
        EXPECT_TRUE(fpga().armed());
    }
    EXPECT_EQ(pattern(), (Segments{{0, 100}, {1, 50}, {0, 50}}));
    // A query that depends on the pass runs it first: within one line, too.
    EXPECT_EQ(run("CHAN1:PULS:PULS 2US;:CLOC:ACT?"), "50000000.000000\n");
    EXPECT_EQ(pattern(), (Segments{{0, 100}, {1, 100}, {0, 50}}));
}

TEST_F(ObserverTest, ChannelSettingsReachTheirOwnChannelOnly) {
    struct Case {
        const char* line;
        std::function<double(const PSChannel&)> field;
        double value;
    };
    const Case cases[] = {
        {"CHAN3:NUMB:TBIT 1US", [](const PSChannel& c) { return c.m_number.m_tbit; }, 1e-6},
        {"CHAN3:BITS:TBIT 2US", [](const PSChannel& c) { return c.m_bitstream.m_tbit; }, 2e-6},
        {"CHAN3:DPUL:PULS2 3US", [](const PSChannel& c) { return c.m_dpulse.m_pulse2; }, 3e-6},
        {"CHAN3:DPUL:PAUS1 4US", [](const PSChannel& c) { return c.m_dpulse.m_pause1; }, 4e-6},
        {"CHAN3:CLOC:DUTY 25", [](const PSChannel& c) { return c.m_clock.m_duty; }, 25},
        {"CHAN3:PWM:FREQ 1KHZ", [](const PSChannel& c) { return c.m_pwm.m_frequency; }, 1e3},
        {"CHAN3:UART:BPS BR9K6", [](const PSChannel& c) { return c.m_uart.m_baudrate; }, 9600},
        {"CHAN3:NUMB:BITS 12", [](const PSChannel& c) { return c.m_number.m_bits; }, 12},
        {"CHAN3:NUMB:LSBF OFF", [](const PSChannel& c) { return c.m_number.m_lsbfirst; }, 0},
        {"CHAN3:PTR:DUR 1US,2US,3US",
         [](const PSChannel& c) { return c.m_pulsetrain.durations()->size(); }, 3},
        {"CHAN3:MODE NUMB", [](const PSChannel& c) { return c.m_mode; }, PSChannel::NUMBER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<double> before;
        for (int i = 0; i < SG::kChannels; ++i) {
            before.push_back(c.field(SG::getChannel(i)));
        }
        set({c.line});
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_DOUBLE_EQ(c.field(SG::getChannel(static_cast<int>(i))),
                             i == 2 ? c.value : before[i])
                << i;
        }
    }
}

TEST_F(ObserverTest, EveryBitRateGoesByItsNumberToTheRateItNames) {
    const std::vector<std::string> mnemonics = MN::UartBaudrate.getNameList(false);
    ASSERT_EQ(mnemonics.size(), static_cast<size_t>(PSUart::BaudrateCount));
    for (size_t i = 0; i < mnemonics.size(); ++i) {
        const std::string rate = std::to_string(PSUart::Baudrates[i]);
        SCOPED_TRACE(rate);
        EXPECT_EQ(run("CHAN1:UART:BPS " + mnemonics[i] + ";BPS?"),
                  run("CHAN1:UART:BPS " + rate + ";BPS?"));
        EXPECT_EQ(SG::getChannel(0).m_uart.m_baudrate, static_cast<int32_t>(PSUart::Baudrates[i]));
        EXPECT_EQ(errors(), "");
    }
}

// A pass that fails leaves the outputs off and says so; the next change that makes the pattern
// playable switches the output on again.
TEST_F(ObserverTest, ImpossiblePatternTurnsTheOutputOffUntilAChangeMakesItPlayable) {
    storePulseSettings();
    set({"SOUR:STAT ON"});
    ASSERT_TRUE(fpga().armed());
    // At 200 MHz, two clocks whose common period is far beyond 32 bits of ticks.
    set({"CLOC:MODE USER;:CLOC 200E6", "CHAN2:MODE CLOC", "CHAN2:CLOC:FREQ 66.6KHZ"});
    EXPECT_EQ(run("CHAN3:MODE CLOC;CLOC:FREQ 66.7KHZ;:STATE?"), "0\n");
    const char* tooLong = "-220,\"Parameter error;common period 225.1 s needs more than "
                          "2147483647 ticks\"";
    EXPECT_EQ(errors(), tooLong);
    EXPECT_FALSE(fpga().armed());
    EXPECT_TRUE(fpga().pattern().empty());
    EXPECT_EQ(run("GEN"), "");
    EXPECT_EQ(errors(), tooLong);
    EXPECT_EQ(run("STATE?"), "0\n");
    // A change that makes the pattern possible again generates it and the state is on again.
    set({"CHAN3:MODE OFF"});
    EXPECT_TRUE(fpga().armed());
    EXPECT_GT(SG::getTransitionlist().transitionCount(), 0);
    EXPECT_EQ(run("STATE?"), "1\n");
    // Switched off after a failure, it stays off.
    EXPECT_EQ(run("CHAN3:MODE CLOC"), "");
    EXPECT_EQ(errors(), tooLong);
    set({"SOUR:STAT OFF", "CHAN3:MODE OFF"});
    EXPECT_EQ(run("STATE?"), "0\n");
    EXPECT_FALSE(fpga().armed());
    // Changes while it stays unplayable try again quietly; a preset forgets the failure.
    set({"SOUR:STAT ON"});
    EXPECT_EQ(run("CHAN3:MODE CLOC;:STATE?"), "0\n");
    EXPECT_EQ(errors(), tooLong);
    set({"CHAN3:CLOC:FREQ 66.8KHZ", "*RST", "CHAN1:MODE PULS"});
    EXPECT_EQ(run("STATE?"), "0\n");
    EXPECT_FALSE(fpga().armed());
}

TEST_F(ObserverTest, DirectProgrammingEmptiesThePatternAndDownloadsItsData) {
    storePulseSettings();
    set({"SOUR:STAT ON"});
    ASSERT_GT(SG::getTransitionlist().transitionCount(), 0);

    set({"DPR ON"});
    EXPECT_EQ(SG::getTransitionlist().transitionCount(), 0);
    EXPECT_EQ(run("DPR?"), "1\n");
    set({"DPR:DATA 0,1,100,0,100"});
    EXPECT_EQ(pattern(), (Segments{{1, 100}, {0, 100}}));
    EXPECT_TRUE(fpga().armed());

    // With the state off the data are only taken; the controller refuses them outside DP mode.
    set({"SOUR:STAT OFF"});
    const uint64_t downloads = fpga().received('D');
    set({"DPR:DATA 0,3,50"});
    EXPECT_EQ(fpga().received('D'), downloads);
    set({"DPR OFF"});
    EXPECT_EQ(run("DPR:DATA 0,1,100"), "");
    EXPECT_EQ(errors(), kDataRefused);
}

TEST_F(ObserverTest, EventCommandsActOnTheFpga) {
    storePulseSettings();
    set({"SOUR:STAT ON"});
    struct Case {
        const char* line;
        char command; // the FPGA command it sends
    };
    // The order matters: RUN starts the stopped pattern again before the trigger, and switching
    // off comes last, which leaves the FPGA disarmed for the final check.
    const Case cases[] = {
        {"STOP", 'P'}, {"RUN", 'S'}, {"*TRG", 't'}, {"GEN", 'D'}, {"SOUR:STAT OFF", 'P'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const uint64_t before = fpga().received(c.command);
        set({c.line});
        // Counted as a difference, because switching on has already sent commands and 'P' occurs
        // in two cases.
        EXPECT_EQ(fpga().received(c.command), before + 1);
    }
    EXPECT_FALSE(fpga().armed());
}

TEST_F(ObserverTest, ArmStopsAndRunsWithoutRegenerating) {
    storePulseSettings();
    set({"SOUR:STAT ON"});
    const Segments played = pattern();
    const uint64_t downloads = fpga().received('D');
    const uint64_t stops = fpga().received('P');
    const uint64_t arms = fpga().received('S');

    set({"TRIG:ARM"});
    EXPECT_EQ(fpga().received('D'), downloads);
    // Arming is one stop followed by one start; with no download, the FPGA keeps the pattern it
    // has.
    EXPECT_EQ(fpga().received('P'), stops + 1);
    EXPECT_EQ(fpga().received('S'), arms + 1);
    EXPECT_TRUE(fpga().armed());
    EXPECT_EQ(pattern(), played);
}

TEST_F(ObserverTest, ActualClockIsTheGeneratorsNotTheStoredValue) {
    set({"CLOC:MODE USER", ":CLOC 123.456E6", "CHAN1:MODE PULS", "SOUR:STAT ON"});
    // The PLL reaches the nearest 10 kHz step.
    EXPECT_EQ(run("CLOC?"), "123456000.000000\n");
    // 123.456 MHz becomes 123.46 MHz, while CLOC? keeps answering the requested value.
    EXPECT_EQ(run("CLOC:ACT?"), "123460000.000000\n");
    EXPECT_NEAR(fpga().clock().hz(), 123.46e6, 10e3);
    EXPECT_EQ(run("CLOC:ACT 100E6"), "");
    EXPECT_EQ(errors(), "-102,\"Syntax error;Set not allowed\"");
}

TEST_F(ObserverTest, RecallAndPresetReachTheController) {
    set({"CHAN1:PULS:PULS 2US", "*SAV", "CHAN1:PULS:PULS 5US"});
    EXPECT_DOUBLE_EQ(SG::getChannel(0).m_pulse.m_pulse, 5e-6);
    set({"*RCL"});
    EXPECT_DOUBLE_EQ(SG::getChannel(0).m_pulse.m_pulse, 2e-6);

    storePulseSettings();
    set({"SOUR:STAT ON", "*RST"});
    EXPECT_EQ(SG::getChannel(0).m_mode, PSChannel::OFF);
    EXPECT_DOUBLE_EQ(SG::getChannel(0).m_pulse.m_pulse, 0.5e-3);
    EXPECT_EQ(SG::getClockMode(), SG::CLOCK_AUTO);
    EXPECT_EQ(run("STATE?"), "0\n");
    EXPECT_FALSE(fpga().armed());
}

// A settings text from the EEPROM may hold any number: the observers hand such values on
// without undefined conversions (the sanitizer build checks this).
TEST_F(ObserverTest, RecalledValuesOutsideTheirLimitsReachTheControllerDefined) {
    struct Case {
        Parameter* parameter;
        const char* record;
    };
    const Case cases[] = {
        {&ParseTable::chanmode, "23\t1\n0\t258\n"},
        {&ParseTable::chanuartbps, "46\t1\n0\t-1\n"},
        {&ParseTable::triggersource, "20\t1\n0\t1000\n"},
        {&ParseTable::screensavertime, "8\t1\n0\tnan\n"},
        {&ParseTable::screensavertime, "8\t1\n0\t-1e300\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        StringStorage text(c.record);
        Blob blob(text);
        c.parameter->DeSerialize(blob);
        EXPECT_TRUE(blob.good());
    }
    EXPECT_EQ(SG::getChannel(0).m_uart.m_baudrate, 115200);
    EXPECT_EQ(run("SOUR:STAT ON"), "");
}

} // namespace
