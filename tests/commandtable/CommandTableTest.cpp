// The command table through the parser: the listing of every command, the limits, instances
// and unit conversions of the parameters, the screen-saver commands and the reset.
#include "Blob.h"
#include "CommandTableFixture.h"

#include <map>
#include <string>

namespace {

using PT = ParseTable;

class CommandTableTest : public CommandTableFixture {
protected:
    // The settings-text record of every registered resettable parameter, by id.
    std::map<uint32_t, std::string> resettableRecords() {
        std::map<uint32_t, std::string> records;
        for (uint32_t id = 0; id < 100; ++id) {
            Parameter* parameter = database.lookup(id);
            if (parameter != nullptr && parameter->isResettable()) {
                StringStorage text;
                Blob blob(text);
                parameter->Serialize(blob);
                records[id] = text.text();
            }
        }
        return records;
    }
};

// The expected reply, compared character by character, so the order of the table counts as well as
// its content. A line marked /nquery/ has no query form, /qonly/ has only the query, and an
// unmarked line has both. Capitals give the short form and brackets an optional part:
// "[:SOURce]:STATe?" answers to SOUR:STAT? as well as to :STATE?.
constexpr const char* kListing = "*CLS/nquery/\n"
                                 "*ESE?\n"
                                 "*ESR?/qonly/\n"
                                 "*IDN?/qonly/\n"
                                 "*OPC?\n"
                                 "*SAV/nquery/\n"
                                 "*STB?/qonly/\n"
                                 "*SRE?\n"
                                 "*RCL/nquery/\n"
                                 "*RST/nquery/\n"
                                 "*TRG/nquery/\n"
                                 "&GTL/nquery/\n"
                                 "SYSTem:COMMunicate:USB:RESource?/qonly/\n"
                                 "SYSTem:FPReset/nquery/\n"
                                 "SYSTem:ERRor:COUNt?/qonly/\n"
                                 "SYSTem:ERRor:ALL?/qonly/\n"
                                 "SYSTem:ERRor[:NEXT]?/qonly/\n"
                                 "SYSTem:HELP:HEADers?/qonly/\n"
                                 "SYSTem:INFO:DEBUG:LEVel?\n"
                                 "SYSTem:RESTart/nquery/\n"
                                 "SYSTem:SCReen:SAVer:STATe?\n"
                                 "SYSTem:SCReen:SAVer:TIME?\n"
                                 "STATus:PRESet/nquery/\n"
                                 "STATus:DEVice:CONDition?/qonly/\n"
                                 "STATus:OPERation:CONDition?/qonly/\n"
                                 "STATus:DEVice:EVEnt?/qonly/\n"
                                 "STATus:OPERation:EVEnt?/qonly/\n"
                                 "STATus:DEVice:ENAB?\n"
                                 "STATus:OPERation:ENAB?\n"
                                 "STATus:DEVice:NTRansition?\n"
                                 "STATus:OPERation:NTRansition?\n"
                                 "STATus:DEVice:PTRansition?\n"
                                 "STATus:OPERation:PTRansition?\n"
                                 "[:SOURce]:STATe?\n"
                                 "[:SOURce]:GENerate/nquery/\n"
                                 "[:SOURce]:RUN/nquery/\n"
                                 "[:SOURce]:STOP/nquery/\n"
                                 "[:SOURce]:PERiodic[:STATe]?\n"
                                 "[:SOURce]:CLOCk:MODE?\n"
                                 "[:SOURce]:CLOCk?\n"
                                 "[:SOURce]:CLOCk:ACTual?/qonly/\n"
                                 "[:SOURce]:DPRogramming[:STATe]?\n"
                                 "[:SOURce]:DPRogramming:DATA/nquery/\n"
                                 "[:SOURce]:CHANnel<chan>:MODE?\n"
                                 "[:SOURce]:CHANnel<chan>:PERiodic[:STATe]?\n"
                                 "[:SOURce]:CHANnel<chan>:INVert[:STATe]?\n"
                                 "[:SOURce]:CHANnel<chan>:CLOCk:FREQuency?\n"
                                 "[:SOURce]:CHANnel<chan>:CLOCk:PHASe?\n"
                                 "[:SOURce]:CHANnel<chan>:CLOCk:DUTY?\n"
                                 "[:SOURce]:CHANnel<chan>:PULSe:DELay?\n"
                                 "[:SOURce]:CHANnel<chan>:PULSe:PULSe?\n"
                                 "[:SOURce]:CHANnel<chan>:PULSe:PAUSe?\n"
                                 "[:SOURce]:CHANnel<chan>:DPULse:DELay?\n"
                                 "[:SOURce]:CHANnel<chan>:DPULse:PULSe<idx>?\n"
                                 "[:SOURce]:CHANnel<chan>:DPULse:PAUSe<idx>?\n"
                                 "[:SOURce]:CHANnel<chan>:UART:BITS?\n"
                                 "[:SOURce]:CHANnel<chan>:UART:SBITs?\n"
                                 "[:SOURce]:CHANnel<chan>:UART:BPS?\n"
                                 "[:SOURce]:CHANnel<chan>:UART:CRC?\n"
                                 "[:SOURce]:CHANnel<chan>:UART:STRing?\n"
                                 "[:SOURce]:CHANnel<chan>:BITStream:TBIT?\n"
                                 "[:SOURce]:CHANnel<chan>:BITStream:STRing?\n"
                                 "[:SOURce]:CHANnel<chan>:PTRain:DURations?\n"
                                 "[:SOURce]:CHANnel<chan>:NUMBer:VALue?\n"
                                 "[:SOURce]:CHANnel<chan>:NUMBer:BITS?\n"
                                 "[:SOURce]:CHANnel<chan>:NUMBer:LSBFirst[:STATe]?\n"
                                 "[:SOURce]:CHANnel<chan>:NUMBer:TBIT?\n"
                                 "[:SOURce]:CHANnel<chan>:PWM:FREQuency?\n"
                                 "[:SOURce]:CHANnel<chan>:PWM:Phase?\n"
                                 "TRIGger:SOURce?\n"
                                 "TRIGger:EDGE?\n"
                                 "TRIGger:ARM/nquery/\n"
                                 "FORMat:BORDer?\n"
                                 "FORMat:DATA?\n";

TEST_F(CommandTableTest, HelpHeadersListEveryCommandInOneBlock) {
    const std::string listing = kListing;
    // The reply is a definite-length block: '#', the number of length digits, the length, then the
    // data. The fixed "#4" holds while the listing has 1000 to 9999 characters.
    EXPECT_EQ(run("SYST:HELP:HEAD?"), "#4" + std::to_string(listing.size()) + listing + "\n");
    // The whole listing came with the first reply, so no continuation request is needed to fetch a
    // rest.
    EXPECT_FALSE(parser.moreAnswer());
    // The text and the table are counted separately. A new command needs its line in kListing at
    // the table's position and both numbers raised.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 74);
    EXPECT_EQ(commands->commands().size(), 74u);
    EXPECT_EQ(errors(), "");
}

TEST_F(CommandTableTest, InstancesLimitsAndUnits) {
    constexpr const char* kSuffix = "-114,\"Header suffix out of range\"";
    constexpr const char* kRange = "-224,\"Illegal parameter value;Value out of range\"";
    struct Case {
        const char* line;
        const char* reply;
        const char* errors;
    };
    const Case cases[] = {
        // Eight channels, two pulses of a double pulse.
        {"CHAN9:MODE PULS", "", kSuffix},
        {"CHAN0:MODE PULS", "", kSuffix},
        {"CHAN8:MODE PULS;MODE?", "PULS\n", ""},
        {"CHAN1:DPUL:PULS3 1E-6", "", kSuffix},
        {"CHAN1:DPUL:PULS2 2E-6;PULS2?;PULS1?", "0.000002,0.000500\n", ""},
        {"CHAN2:DPUL:PAUS 7US;PAUS1?;PAUS2?", "0.000007,0.000500\n", ""},
        // Pulse and pause at least three ticks of the fastest clock (11.54 ns), in whole ns.
        {"CHAN1:PULS:PULS 1E-9", "", kRange},
        {"CHAN1:PULS:PULS 11E-9", "", kRange},
        {"CHAN1:PULS:PULS 12E-9", "", ""},
        {"CHAN1:PULS:PULS 12NS", "", ""},
        {"CHAN1:PULS:PULS 13E-9", "", ""},
        {"CHAN1:PULS:PAUS 20E-9", "", ""},
        {"CHAN1:PULS:PULS 10.000000001", "", kRange},
        // Bit times at least two ticks.
        {"CHAN1:NUMB:TBIT 7E-9", "", kRange},
        {"CHAN1:NUMB:TBIT 8NS", "", ""},
        // The sample clock from 50 to 260 MHz, 200 MHz by default.
        {"CLOC 300E6", "", kRange},
        {"CLOC 49.999MHZ", "", kRange},
        {"CLOC? MIN;CLOC? MAX;CLOC? DEF", "50000000.000000,260000000.000000,200000000.000000\n",
         ""},
        {"CHAN1:CLOC:FREQ? MAX", "65000000.000000\n", ""},
        {"CHAN1:CLOC:FREQ 65.001MHZ", "", kRange},
        {"CHAN1:CLOC:FREQ 2.5KHZ;FREQ?", "2500.000000\n", ""},
        {"CHAN1:CLOC:PHAS 1.5RAD;PHAS?", "85.94366926962348\n", ""},
        {"CHAN1:PWM:FREQ 20001", "", kRange},
        // The PWM phase element is "Phase": short form P.
        {"CHAN1:PWM:P 10;P?;:CHAN1:PWM:PHASE?", "10.000000,10.000000\n", ""},
        {"CHAN1:PWM:PHAS 10", "", "-113,\"Undefined header;CHAN1:PWM:PHAS\""},
        {"CHAN1:NUMB:BITS 33", "", kRange},
        {"CHAN1:NUMB:VAL -2147483648;VAL?", "-2147483648\n", ""},
        {"CHAN1:UART:STR 'AB';STR?", "\"AB\"\n", ""},
        {"CHAN1:UART:BPS BR38;BPS?", "BR38\n", ""},
        // Bit rates as a user writes them; the answers stay the rows' short forms.
        {"CHAN1:UART:BPS BR38K4;BPS?", "BR38\n", ""},
        {"CHAN1:UART:BPS BR57K6;BPS?", "BR58K6\n", ""},
        {"CHAN1:UART:BPS 57600;BPS?", "BR58K6\n", ""},
        {"CHAN1:UART:BPS 9.6E3;BPS?", "BR9K6\n", ""},
        {"CHAN1:UART:BPS 3000000;BPS?", "BR3M\n", ""},
        {"CHAN1:UART:BPS 57601", "", "-224,\"Illegal parameter value;No such value in the table\""},
        {"CHAN1:UART:BPS 0", "", "-224,\"Illegal parameter value;No such value in the table\""},
        {"CHAN1:UART:BPS BR57", "", "-102,\"Syntax error;Illegal mnemonic\""},
        {"CHAN1:MODE 2", "", "-102,\"Syntax error;Illegal mnemonic\""},
        {"CHAN1:PTR:DUR 1US,2MS;DUR?", "0.000001,0.002000\n", ""},
        {"DPR:DATA 0,10001", "", kRange},
        {"TRIG:SOUR EXT;SOUR?;EDGE FALL;EDGE?", "EXT,FALL\n", ""},
        {"CLOC:ACT 100E6", "", "-102,\"Syntax error;Set not allowed\""},
        {"STAT?", "\n", "-113,\"Undefined header;STAT\""},
        {"SOUR:STAT?;:STATE?", "0,0\n", ""},
        // The screen saver's own parameters, its time in hours or minutes.
        {"SYST:SCR:SAV:TIME 30MIN;TIME?", "0.500000\n", ""},
        {"SYST:SCR:SAV:TIME 11", "", kRange},
        {"SYST:SCR:SAV:STAT OFF;STAT?", "0\n", ""},
        // FORMat reaches the parser being served.
        {"FORM:BORD SWAP;BORD?;DATA PACK;DATA?", "SWAP,PACK\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.reply);
        EXPECT_EQ(errors(), c.errors);
    }
    EXPECT_DOUBLE_EQ(PT::chanpulsepulse.getValue({0}, 0), 13e-9);
    EXPECT_DOUBLE_EQ(PT::screensavertime.getValue(0), 0.5);
    EXPECT_EQ(PT::screensaverstate.getValue(0), 0);
    EXPECT_EQ(parser.byteOrder(), 1);
    EXPECT_EQ(parser.dataFormat(), 1);
}

// Takes three snapshots: the defaults, the state after every setting was changed, and the state
// after *RST. The second proves that the first and third agree because of the reset.
TEST_F(CommandTableTest, ResetRestoresEveryResettableDefault) {
    // Must be taken before the first line below runs, as it is the reference for both comparisons.
    const std::map<uint32_t, std::string> defaults = resettableRecords();
    // One line for each resettable parameter that has a command, with a value other than its
    // default. A new resettable parameter needs a line here, or the check for unchanged records
    // fails. Changing channel 1 is enough, since a record covers the whole parameter. The output
    // goes on near the end, so the channel settings before it are only stored and do not each
    // generate a pattern.
    const char* lines[] = {
        "SOUR:PER OFF",
        "CLOC:MODE USER",
        ":CLOC 100E6",
        "TRIG:SOUR EXT",
        "TRIG:EDGE FALL",
        "CHAN1:MODE PULS",
        "CHAN1:PER OFF",
        "CHAN1:INV ON",
        "CHAN1:CLOC:FREQ 1KHZ",
        "CHAN1:CLOC:PHAS 90",
        "CHAN1:CLOC:DUTY 20",
        "CHAN1:PULS:DEL 1US",
        "CHAN1:PULS:PULS 1US",
        "CHAN1:PULS:PAUS 1US",
        "CHAN1:DPUL:DEL 1US",
        "CHAN1:DPUL:PULS2 1US",
        "CHAN1:DPUL:PAUS2 1US",
        "CHAN1:UART:BITS DBIT7",
        "CHAN1:UART:SBIT SBIT2",
        "CHAN1:UART:BPS BR9K6",
        "CHAN1:UART:CRC EVEN",
        "CHAN1:UART:STR 'AB'",
        "CHAN1:BITS:TBIT 1US",
        "CHAN1:BITS:STR '01'",
        "CHAN1:PTR:DUR 1US,2US",
        "CHAN1:NUMB:VAL 5",
        "CHAN1:NUMB:BITS 4",
        "CHAN1:NUMB:LSBF OFF",
        "CHAN1:NUMB:TBIT 1US",
        "CHAN1:PWM:FREQ 1KHZ",
        "CHAN1:PWM:P 45",
        "SOUR:STAT ON",
        "DPR ON",
        "SYST:SCR:SAV:TIME 2",
        "SYST:INFO:DEBUG:LEV WARN",
    };
    for (const char* line : lines) {
        // Only the reply is checked here; errors collect in the queue and are checked once after
        // all the changes.
        EXPECT_EQ(run(line), "") << line;
    }
    // The display units have no command; the screens write them.
    for (MnemonicParameter* unit :
         {&PT::screensavertimeunit, &PT::sourclockunit, &PT::chanclockfrequnit,
          &PT::chanclockphaseunit, &PT::chanclockdutyunit, &PT::chanpulsedelayunit,
          &PT::chanpulsepulseunit, &PT::chanpulsepauseunit, &PT::chandpulsedelayunit,
          &PT::chandpulsepulseunit, &PT::chandpulsepauseunit, &PT::chanbitstreamtbitunit,
          &PT::chanpulsetraindurationsunit, &PT::channumbertbitunit, &PT::chanpwmfrequnit,
          &PT::chanpwmphaseunit}) {
        // For a resettable unit, 0 has to differ from its default, or its record would count as
        // unchanged below.
        unit->setValue(0, 0);
    }
    EXPECT_EQ(errors(), "");
    const std::map<uint32_t, std::string> changed = resettableRecords();
    for (const auto& [id, record] : defaults) {
        // A parameter still at its default would pass the final comparison even if *RST ignored
        // it, so each one must have moved first.
        EXPECT_NE(changed.at(id), record) << "parameter " << id << " left unchanged";
    }

    // The query stands in the same line as the reset and must already see its result: 200 MHz
    // instead of the 100 MHz set above.
    EXPECT_EQ(run("*RST;:CLOC?"), "200000000.000000\n");
    // Compares ids and texts together, so a parameter that appears, disappears or keeps one
    // changed element fails the test.
    EXPECT_EQ(resettableRecords(), defaults);
    // Not resettable: the screen saver and the trace level.
    EXPECT_EQ(run("SYST:SCR:SAV:TIME?;:SYST:INFO:DEBUG:LEV?"), "2.000000,WARN\n");
    EXPECT_EQ(errors(), "");
}

// The actual clock is what the FPGA's ticks run at after the pass: a segment of 0.1 s does not
// fit 24 bits of 200 MHz ticks, so the clock is divided by two. In clock mode USER a request
// exactly between two records of the PLL table takes the first of them.
TEST_F(CommandTableTest, ActualClockAfterThePass) {
    struct Case {
        const char* clock;
        const char* pulse;
        const char* actual;
        const char* info;
    };
    // Pulse and pause have the same length, so the length in cycles is twice one segment. In the
    // first case 0.1 s would be 20000000 ticks at 200 MHz, above the 24-bit limit of 16777215; at
    // 100 MHz it is 10000000, and both segments make 20000000 cycles or 200 ms. In the second, 1
    // ms at 120 MHz is 120000 ticks, twice that 240000.
    const Case cases[] = {
        {"CLOC:MODE DEF", "0.1", "100000000.000000",
         "Clock: 100.000 MHz\nTransitions: 2\nLength: 20000000 cycles\n"
         "Duration/Period: 200.000 ms"},
        // 120.045 MHz lies 45 kHz from the records of 120.00 and 120.09 MHz.
        {"CLOC:MODE USER;:CLOC 120.045MHZ", "1E-3", "120000000.000000",
         "Clock: 120.000 MHz\nTransitions: 2\nLength: 240000 cycles\n"
         "Duration/Period:   2.000 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        // *RST clears what the previous case left, including its output state, so the new settings
        // are stored without a pass until the output goes on. An error in this line stays queued
        // and fails the check below.
        run(std::string("*RST;:") + c.clock + ";:CHAN1:MODE PULS");
        // The order within the line matters: both times are set first, switching the output on
        // runs the pass, and only then does the query find the clock that the pass chose.
        EXPECT_EQ(run(std::string(":CHAN1:PULS:PULS ") + c.pulse + ";PAUS " + c.pulse +
                      ";:SOUR:STAT ON;:CLOC:ACT?"),
                  std::string(c.actual) + "\n");
        EXPECT_EQ(errors(), "");
        // The text for the display has to agree with the clock reported over SCPI, since both
        // describe the same pass.
        EXPECT_EQ(SignalGeneration::getWaveformInfo(), c.info);
    }
}

} // namespace
