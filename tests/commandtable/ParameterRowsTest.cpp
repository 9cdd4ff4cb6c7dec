// Every parameter row of the command table on the real table: minimum, maximum, default,
// resolution (limits on whole steps), unit and instances, through MIN/MAX/DEF queries, the
// values refused and accepted at the limits, a value in another unit, and *RST. The expected
// answers are the rows of the instrument's command table written out, not values read from
// the code.
#include "CommandTableFixture.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kRange = "-224,\"Illegal parameter value;Value out of range\"";
constexpr const char* kSuffix = "-114,\"Header suffix out of range\"";

class ParameterRows : public CommandTableFixture {
protected:
    // The header with channel and pulse numbers put in (patterns use %d for them).
    static std::string header(const char* pattern, int channel, int pulse) {
        char text[64];
        std::snprintf(text, sizeof text, pattern, channel, pulse);
        return text;
    }
    void expectAnswer(const std::string& line, const char* answer) {
        EXPECT_EQ(run(line), std::string(answer) + "\n") << line;
        EXPECT_EQ(errors(), "") << line;
    }
    void expectRefused(const std::string& line, const char* error) {
        EXPECT_EQ(run(line), "") << line;
        EXPECT_EQ(errors(), error) << line;
    }
    // Instances 1..channels (and 1..pulses) take value; the next number is out of range.
    void expectInstances(const char* pattern, int channels, int pulses, const char* value) {
        if (channels == 0) {
            return;
        }
        const int lastPulse = pulses == 0 ? 1 : pulses;
        expectAnswer(header(pattern, channels, lastPulse) + " " + value + ";:SYST:ERR:COUN?", "0");
        expectRefused(header(pattern, channels + 1, lastPulse) + " " + value, kSuffix);
        expectRefused(header(pattern, 0, lastPulse) + " " + value, kSuffix);
        if (pulses != 0) {
            expectRefused(header(pattern, 1, pulses + 1) + " " + value, kSuffix);
        }
    }
};

// Real and integer settings, with the values refused and accepted at the limits.
struct NumericRow {
    const char* header;
    int channels; // instances: 0 for a single setting
    int pulses;
    const char* min; // answers of MIN, MAX and DEF, and after *RST
    const char* max;
    const char* def;
    const char* below;  // refused just below the minimum (null: nothing is)
    const char* lowest; // the lowest value accepted
    const char* above;  // refused just above the maximum
    const char* inUnit; // a value with a unit of the row's descriptor, and its answer
    const char* inBase;
};

// The minimum of a time of at least three ticks of the fastest clock (3 / 260 MHz = 11.54 ns)
// goes up to whole 1 ns steps: 12 ns; of two ticks (7.69 ns): 8 ns. A frequency minimum of
// 0.1 Hz goes up to whole 1 Hz steps.
const NumericRow kNumericRows[] = {
    {"CLOC", 0, 0, "50000000.000000", "260000000.000000", "200000000.000000", "49999000",
     "50000000", "260001000", "120MHZ", "120000000.000000"},
    {"CHAN%d:CLOC:FREQ", 8, 0, "1.000000", "65000000.000000", "10000.000000", "0.5", "1",
     "65000001", "2.5KHZ", "2500.000000"},
    {"CHAN%d:CLOC:PHAS", 8, 0, "-360.000000", "360.000000", "0.000000", "-360.1", "-360", "360.1",
     "1.5RAD", "85.94366926962348"},
    {"CHAN%d:CLOC:DUTY", 8, 0, "0.000000", "100.000000", "50.000000", "-0.1", "0", "100.1", "25PCT",
     "25.000000"},
    {"CHAN%d:PULS:DEL", 8, 0, "0.000000", "10.000000", "0.000000", "-1E-9", "0", "10.000000001",
     "250US", "0.000250"},
    {"CHAN%d:PULS:PULS", 8, 0, "1.2e-08", "10.000000", "0.000500", "11E-9", "12E-9", "10.000000001",
     "2MS", "0.002000"},
    {"CHAN%d:PULS:PAUS", 8, 0, "1.2e-08", "10.000000", "0.000500", "11E-9", "12E-9", "10.000000001",
     "2MS", "0.002000"},
    {"CHAN%d:DPUL:DEL", 8, 0, "0.000000", "10.000000", "0.000000", "-1E-9", "0", "10.000000001",
     "250US", "0.000250"},
    {"CHAN%d:DPUL:PULS%d", 8, 2, "1.2e-08", "10.000000", "0.000500", "11E-9", "12E-9",
     "10.000000001", "2MS", "0.002000"},
    {"CHAN%d:DPUL:PAUS%d", 8, 2, "1.2e-08", "10.000000", "0.000500", "11E-9", "12E-9",
     "10.000000001", "2MS", "0.002000"},
    {"CHAN%d:BITS:TBIT", 8, 0, "8e-09", "10.000000", "0.000100", "7E-9", "8E-9", "10.000000001",
     "2MS", "0.002000"},
    {"CHAN%d:NUMB:TBIT", 8, 0, "8e-09", "10.000000", "0.000100", "7E-9", "8E-9", "10.000000001",
     "2MS", "0.002000"},
    {"CHAN%d:PWM:FREQ", 8, 0, "1.000000", "20000.000000", "20000.000000", "0.5", "1", "20001",
     "1KHZ", "1000.000000"},
    {"CHAN%d:PWM:P", 8, 0, "-360.000000", "360.000000", "0.000000", "-360.1", "-360", "360.1",
     "1.5RAD", "85.94366926962348"},
    {"CHAN%d:NUMB:VAL", 8, 0, "-2147483648", "2147483647", "71", nullptr, "-2147483648", nullptr,
     nullptr, nullptr},
    {"CHAN%d:NUMB:BITS", 8, 0, "1", "32", "8", "0", "1", "33", nullptr, nullptr},
    // Hours in steps of 0.1 h; not reset by *RST, and not yet written here.
    {"SYST:SCR:SAV:TIME", 0, 0, "0.100000", "10.000000", "1.000000", "0.05", "0.1", "10.1", "30MIN",
     "0.500000"},
};

TEST_F(ParameterRows, NumericLimitsDefaultsUnitsAndInstances) {
    for (const NumericRow& row : kNumericRows) {
        SCOPED_TRACE(row.header);
        const std::string h = header(row.header, 1, 1);
        expectAnswer("*RST;:" + h + "?", row.def);
        expectAnswer(h + "? MIN", row.min);
        expectAnswer(h + "? MAX", row.max);
        expectAnswer(h + "? DEF", row.def);
        if (row.below != nullptr) {
            expectRefused(h + " " + row.below, kRange);
        }
        if (row.above != nullptr) {
            expectRefused(h + " " + row.above, kRange);
        }
        expectAnswer(h + " " + row.lowest + ";:SYST:ERR:COUN?", "0");
        if (row.inUnit != nullptr) {
            expectAnswer(h + " " + row.inUnit + ";:" + h + "?", row.inBase);
        }
        expectInstances(row.header, row.channels, row.pulses, row.lowest);
    }
}

// Mnemonic and string settings: the answer after *RST, and a value the row refuses.
struct TextRow {
    const char* header;
    int channels;
    const char* def;
    const char* accepted; // a value of the row's table
};

const TextRow kTextRows[] = {
    {"SOUR:STAT", 0, "0", "OFF"},
    {"SOUR:PER", 0, "1", "OFF"},
    {"CLOC:MODE", 0, "AUTO", "USER"},
    {"DPR", 0, "0", "OFF"},
    {"TRIG:SOUR", 0, "AUTO", "GATE"},
    {"TRIG:EDGE", 0, "RIS", "FALL"},
    {"CHAN%d:MODE", 8, "OFF", "DPUL"},
    {"CHAN%d:PER", 8, "1", "OFF"},
    {"CHAN%d:INV", 8, "0", "ON"},
    {"CHAN%d:UART:BITS", 8, "DBIT8", "DBIT7"},
    {"CHAN%d:UART:SBIT", 8, "SBIT1", "SBIT2"},
    {"CHAN%d:UART:BPS", 8, "BR115K2", "BR38K4"},
    {"CHAN%d:UART:CRC", 8, "NONE", "ODD"},
    {"CHAN%d:NUMB:LSBF", 8, "1", "OFF"},
    {"CHAN%d:UART:STR", 8, "\"GG\"", "'Hi'"},
    {"CHAN%d:BITS:STR", 8, "\"10110\"", "'01'"},
    // Not reset by *RST, and not yet written here.
    {"SYST:SCR:SAV:STAT", 0, "1", "OFF"},
    {"SYST:INFO:DEBUG:LEV", 0, "ERR", "WARN"},
};

TEST_F(ParameterRows, MnemonicAndStringDefaultsAndInstances) {
    for (const TextRow& row : kTextRows) {
        SCOPED_TRACE(row.header);
        const std::string h = header(row.header, 1, 1);
        expectAnswer("*RST;:" + h + "?", row.def);
        if (row.def[0] != '"') {
            expectRefused(h + " BOGUS", "-102,\"Syntax error;Illegal mnemonic\"");
        }
        expectInstances(row.header, row.channels, 0, row.accepted);
    }
}

// The pulse-train durations: limits per element, taken as they are (a list does not round
// them to its 1 ns resolution), and the default list.
TEST_F(ParameterRows, PulseTrainDurations) {
    expectAnswer("*RST;:CHAN1:PTR:DUR?", "0.001000,0.001000");
    expectRefused("CHAN1:PTR:DUR 1MS,7E-9", kRange);
    expectRefused("CHAN1:PTR:DUR 10.000000001", kRange);
    expectAnswer("CHAN1:PTR:DUR 7.7E-9,10,3US;DUR?", "7.7e-09,10.000000,0.000003");
    expectInstances("CHAN%d:PTR:DUR", 8, 0, "1MS");
}

} // namespace
