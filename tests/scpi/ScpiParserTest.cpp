#include "ParserFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

// The reply includes its final newline. As a C string it ends at the first zero byte, so packed
// replies are compared elsewhere with strings of explicit length.
struct Exchange {
    const char* line;
    const char* response;
    const char* errors; // "" for none
};

class ScpiParserTest : public ParserFixture {
protected:
    // Rows run in order on the same parser, and a row may rely on an earlier one: CLOC? still
    // answers 200 MHz after the refused CLOC 300E6. Reading the errors also empties the queue, so
    // each row sees only its own.
    void expectExchanges(const std::vector<Exchange>& exchanges) {
        for (const Exchange& e : exchanges) {
            EXPECT_EQ(run(e.line), e.response) << e.line;
            EXPECT_EQ(errors(), e.errors) << e.line;
        }
    }
};

TEST_F(ScpiParserTest, RepliesAndErrorsAreByteExact) {
    expectExchanges({
        {"*ESE 16;*ESE?", "16\n", ""},
        {"*ESE 4;*SRE 8;*ESE?;*SRE?", "4,8\n", ""},
        {":SYST:ERR:COUN?;ALL?", "0,\"0,\"No error\"\"\n", ""},
        {":SYST:ERR?;COUN?", "\"0,\"No error\"\"\n", "-113,\"Undefined header;:SYST:COUN\""},
        {"*RST?", "\n", "-102,\"Syntax error;Query not allowed\""},
        {"FOO?", "\n", "-113,\"Undefined header;FOO\""},
        {"*ESE", "", "-109,\"Missing parameter\""},
        {"*ESE 1,2", "", "-115,\"Unexpected number of parameters\""},
        {"CLOC:ACT 100E6", "", "-102,\"Syntax error;Set not allowed\""},
        {"CHAN1:CLOC:FREQ? MAX", "65000000.000000\n", ""},
        {"CHAN1:CLOC:FREQ? min", "1.000000\n", ""},
        {"CHAN1:PULS:PULS?", "0.000500\n", ""},
        {"CHAN1:PULS:DEL 4E-7;DEL?", "4e-07\n", ""},
        {"CLOC 300E6", "", "-224,\"Illegal parameter value;Value out of range\""},
        {"CLOC?", "200000000.000000\n", ""},
        {"CHAN1:PULS:PULS 1E-9", "", "-224,\"Illegal parameter value;Value out of range\""},
        {"CHAN1:PULS:PULS 20NS;PULS?", "2e-08\n", ""},
        {"CHAN2:MODE PULS;MODE?", "PULS\n", ""},
        {"CHAN2:PER?;INV?", "1,0\n", ""},
        {"CHAN1:UART:STR?", "\"GG\"\n", ""},
        {"CHAN1:PTR:DUR?", "0.001000,0.001000\n", ""},
        {"CHAN1:PTR:DUR 1MS,2MS,3MS;DUR?", "0.001000,0.002000,0.003000\n", ""},
        {"CHAN1:PWM:P 10;P?;PHASE?", "10.000000,10.000000\n", ""},
        {"CHAN1:PWM:PHAS 10", "", "-113,\"Undefined header;CHAN1:PWM:PHAS\""},
        {"FORM:BORD?;DATA?", "NORM,ASC\n", ""},
        {"CHAN1:NUMB:BITS #H10;BITS?", "16\n", ""},
        {"CHAN1:NUMB:BITS 33", "", "-224,\"Illegal parameter value;Value out of range\""},
        {"CHAN1:MODE FOO", "", "-102,\"Syntax error;Illegal mnemonic\""},
        {"CHAN1:UART:STR abc", "", "-102,\"Syntax error;string delimiter expected\""},
        {"*RST 1", "", ""},
    });
}

// Six decimals where they hold the value, so the usual answers keep their fixed form; any
// other value is answered with the digits it needs and reads back as the same double.
TEST_F(ScpiParserTest, RealAnswersReadBackAsTheValueSet) {
    struct Case {
        const char* setting;
        const char* answer;
    };
    for (const Case& c :
         {Case{"7", "7.000000"}, Case{"0.5E-3", "0.000500"}, Case{"1E-6", "0.000001"},
          Case{"20E-9", "2e-08"}, Case{"12.5E-9", "1.25e-08"}, Case{"1.0000005E-3", "0.0010000005"},
          Case{"3.333333333", "3.333333333"}}) {
        // Setting and query share one line; DEL? is relative to CHAN1:PULS. With six decimals
        // 1.0000005E-3 would come back as 0.001000, so this value needs the longer answer.
        const std::string reply = run(std::string("CHAN1:PULS:DEL ") + c.setting + ";DEL?");
        EXPECT_EQ(reply, std::string(c.answer) + "\n") << c.setting;
        // Compares exactly on purpose, since a tolerance would hide lost digits. strtod stops at
        // the newline.
        EXPECT_EQ(std::strtod(reply.c_str(), nullptr), table.chanpulsedelay.getValue({0}, 0))
            << c.setting;
    }
    // Each list element picks its form on its own.
    EXPECT_EQ(run("CHAN1:PTR:DUR 20NS,1MS;DUR?"), "2e-08,0.001000\n");
    EXPECT_EQ(errors(), "");
}

// The answer is printf's "%f" wherever that reads back exactly, else the shortest "%g" that
// does: for values on and beside whole microunits, of either sign, zero of both signs included.
TEST_F(ScpiParserTest, RealAnswersAreFixedPointWhereThatIsExact) {
    auto expected = [](double value) {
        char text[400];
        std::snprintf(text, sizeof text, "%f", value);
        for (int digits = 1; digits <= 17 && std::strtod(text, nullptr) != value; ++digits) {
            std::snprintf(text, sizeof text, "%.*g", digits, value);
        }
        return std::string(text) + "\n";
    };
    std::vector<double> values = {0.0,         -0.0,     359.999999,
                                  -359.999999, 0.000001, -0.000001,
                                  1e-7,        123.456,  std::nextafter(0.5, 1.0),
                                  0.1,         300.0 / 7};
    std::mt19937 random(7);
    for (int i = 0; i < 400; ++i) {
        const double whole = static_cast<double>(random() % 720000000) / 1e6 - 360;
        values.push_back(i % 2 == 0 ? whole : std::nextafter(whole, 1000.0));
    }
    for (double value : values) {
        table.chanclockphase.setValue({0}, value, 0);
        EXPECT_EQ(run("CHAN1:CLOC:PHAS?"), expected(value)) << value;
    }
}

// Decimal numeric program data in every form IEEE 488.2 allows (a printf or Python float
// among them), with a scale letter or a unit, also after a space; what is no number stays -102.
TEST_F(ScpiParserTest, RealArgumentsInEveryDecimalForm) {
    struct Case {
        const char* line;
        const char* answer; // "" when the setting is refused
        const char* error;
    };
    const char* noFloat = "-102,\"Syntax error;Float value expected\"";
    const char* badUnit = "-102,\"Syntax error;Illegal unit\"";
    const Case cases[] = {
        {"CHAN3:CLOC:FREQ 1e+06", "1000000.000000", ""},
        {"CHAN3:CLOC:FREQ 1E+6", "1000000.000000", ""},
        {"CHAN3:CLOC:FREQ +1", "1.000000", ""},
        {"CHAN3:CLOC:FREQ 1.", "1.000000", ""},
        {"CHAN3:CLOC:PHAS .5", "0.500000", ""},
        {"CHAN3:CLOC:FREQ 2.5k", "2500.000000", ""},
        {"CHAN3:CLOC:FREQ 2.5 kHz", "2500.000000", ""},
        {"CHAN3:CLOC:FREQ 1.5E+3HZ", "1500.000000", ""},
        {"CHAN3:CLOC:PHAS -.5e-3", "-0.000500", ""},
        {"CHAN3:PULS:DEL 20 ns", "2e-08", ""},
        {"CHAN3:PULS:DEL 3u", "0.000003", ""},
        {"CHAN3:CLOC:FREQ 1e", "", badUnit},
        {"CHAN3:CLOC:FREQ 2.5K", "", badUnit}, // scale letters keep their case: K is no letter
        {"CHAN3:CLOC:FREQ e5", "", noFloat},
        {"CHAN3:CLOC:FREQ 1.2.3", "", noFloat},
        {"CHAN3:CLOC:FREQ --1", "", noFloat},
        {"CHAN3:CLOC:FREQ +-1", "", noFloat},
        {"CHAN3:CLOC:FREQ .", "", noFloat},
        {"CHAN3:CLOC:FREQ 1e+", "", noFloat},
        {"CHAN3:CLOC:FREQ 1 2", "", noFloat},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        const std::string header = line.substr(0, line.find(' '));
        run(header + " DEF");
        const std::string before = run(header + "?");
        EXPECT_EQ(run(line), "") << line;
        EXPECT_EQ(errors(), c.error) << line;
        const std::string answer = *c.answer != '\0' ? std::string(c.answer) + "\n" : before;
        EXPECT_EQ(run(header + "?"), answer) << line;
    }
    EXPECT_EQ(run("CHAN1:PTR:DUR 1e-3,.5e-3,+2u,7E-06 S;DUR?"),
              "0.001000,0.000500,0.000002,0.000007\n");
    EXPECT_EQ(errors(), "");
}

// Suffixes must be checked before they are narrowed: 4294967297 is 2^32 + 1 and would turn into
// channel 1 if cut to 32 bits, and the 20-digit number does not even fit in 64.
TEST_F(ScpiParserTest, SuffixesNameInstances) {
    expectExchanges({
        {"CHAN8:MODE PULS;:CHAN8:MODE?", "PULS\n", ""},
        {"CHAN9:MODE PULS", "", "-114,\"Header suffix out of range\""},
        {"CHAN0:MODE PULS", "", "-114,\"Header suffix out of range\""},
        {"CHAN0:MODE?", "\n", "-114,\"Header suffix out of range\""},
        {"CHAN4294967297:MODE PULS", "", "-114,\"Header suffix out of range\""},
        {"CHAN99999999999999999999:MODE PULS", "", "-114,\"Header suffix out of range\""},
        {"CHAN1:DPUL:PULS3 1E-6", "", "-114,\"Header suffix out of range\""},
        {"CHAN1:DPUL:PULS2 1E-6", "", ""},
    });
    // CHAN1 and PULS2 become {0, 1}. The neighbour {0, 0} must keep its default of 0.5 ms, which
    // shows that the second suffix was not ignored.
    EXPECT_DOUBLE_EQ(table.chandpulsepulse.getValue({0, 1}, 0), 1e-6);
    EXPECT_DOUBLE_EQ(table.chandpulsepulse.getValue({0, 0}, 0), 0.5e-3);
    EXPECT_EQ(table.chanmode.getValue({7}, 0), 2);
}

// PULS and PAUS are looked up under SOUR:CHAN2:PULS, and the channel number is carried along with
// the path, so all three values land at index 1.
TEST_F(ScpiParserTest, RelativeHeadersHangBelowTheLastAbsoluteOne) {
    EXPECT_EQ(run("SOUR:CHAN2:PULS:DEL 1E-6;PULS 2E-6;PAUS 3E-6"), "");
    EXPECT_EQ(errors(), "");
    EXPECT_DOUBLE_EQ(table.chanpulsedelay.getValue({1}, 0), 1e-6);
    EXPECT_DOUBLE_EQ(table.chanpulsepulse.getValue({1}, 0), 2e-6);
    EXPECT_DOUBLE_EQ(table.chanpulsepause.getValue({1}, 0), 3e-6);

    // The first header has no ':', so the path stays empty and RUN is a root header.
    struct RunCounter : ParameterObserver {
        int calls = 0;
        void parameterChanged(const Parameter*) override { ++calls; }
    } runs;
    // RUN stores no value that could be read back, so an observer counts its executions.
    table.sourrun.addObserver(&runs);
    EXPECT_EQ(run("STATE ON;RUN"), "");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(table.sourstate.getValue(0), 1);
    EXPECT_EQ(runs.calls, 1);
}

TEST_F(ScpiParserTest, UnitsAfterAFailingUnitDoNotRun) {
    EXPECT_EQ(run("*ESE 4;FOO;*SRE 4"), "");
    EXPECT_EQ(errors(), "-113,\"Undefined header;FOO\"");
    // The first unit took effect before the failure and stays in effect; the 0 shows that *SRE was
    // skipped.
    EXPECT_EQ(run("*ESE?;*SRE?"), "4,0\n");
}

// Unknown and ambiguous headers are -113; a line that holds a query answers one line whatever
// failed, and a line without one answers nothing.
TEST_F(ScpiParserTest, HeadersNotFound) {
    const char* foo = "-113,\"Undefined header;FOO\"";
    expectExchanges({
        {"FOO", "", foo},
        {"FOO?", "\n", foo},
        {"STAT?", "\n", "-113,\"Undefined header;STAT\""},
        {"STAT ON", "", "-113,\"Undefined header;STAT\""},
        {"STATE?;:STATUS:OPER:COND?", "0,0\n", ""},
        {"*ESE 4;FOO?", "\n", foo},
        {"*ESE?;FOO?;*SRE?", "4\n", foo},
        {"FOO;*ESE?", "\n", foo},
        {"*ESE 5;FOO;*SRE 4", "", foo},
        {"CHAN1:FOO:DEL?", "\n", "-113,\"Undefined header;CHAN1:FOO:DEL\""},
        {"CHAN1:PULS:DEL:FOO?", "\n", "-113,\"Undefined header;CHAN1:PULS:DEL:FOO\""},
        {"*ESE?;*SRE?", "5,0\n", ""},
    });
}

// A line longer than the parser takes is refused whole: a block header in its text starts no
// block, and the units behind it do not run.
TEST_F(ScpiParserTest, OverlongLineIsRefusedWithTheBlockInIt) {
    constexpr size_t kLine = ScpiParser::maxMessageLength;
    for (const std::string& line :
         {std::string(kLine, 'B') + "#15abcde;*ESE 1", std::string(kLine, 'B'),
          "*ESE 1;" + std::string(kLine - 7, ' ') + "#"}) {
        EXPECT_EQ(run(line), "") << line;
        EXPECT_EQ(errors(), "-102,\"Syntax error;Command too long\"") << line;
        EXPECT_EQ(parser.bytesExpected(), 0u) << line;
        EXPECT_EQ(run("*ESE?"), "0\n") << line;
    }
}

TEST_F(ScpiParserTest, SeparatorsAroundTheMessageAreSkipped) {
    // Queues an error first so that *CLS, placed between empty units, has something to remove and
    // its execution can be seen.
    Error::Signal(Error::Info(Error::ExecutionError));
    EXPECT_EQ(run("  ;;*CLS;  "), "");
    EXPECT_EQ(Error::Count(), 0u);
    EXPECT_EQ(run(";;"), "");
    EXPECT_EQ(run(""), "");
    EXPECT_EQ(errors(), "");
}

// Inside quotes the characters ; , and # are plain text. An unclosed quote takes in the rest of
// the line, so the *ESE 5 after it is not run as a command. A trailing comma adds an empty
// argument: *ESE then has too many parameters, and a list fails on converting the empty element.
TEST_F(ScpiParserTest, QuotesProtectSeparatorsAndTrailingSeparatorsEndArguments) {
    expectExchanges({
        {"CHAN1:UART:STR \"a;b,c#1\";STR?", "\"a;b,c#1\"\n", ""},
        {"CHAN1:UART:STR 'x\"y';STR?", "\"x\"y\"\n", ""},
        {"CHAN1:UART:STR \"open;*ESE 5", "", "-102,\"Syntax error;string delimiter expected\""},
        {"*ESE 4,", "", "-115,\"Unexpected number of parameters\""},
        {"CHAN1:PTR:DUR 1MS,2MS,", "", "-102,\"Syntax error;Float value expected\""},
        {"CHAN1:PTR:DUR 1MS,,2MS", "", "-102,\"Syntax error;Float value expected\""},
        {"*ESE   7  ;*ESE?", "7\n", ""},
    });
}

TEST_F(ScpiParserTest, LineLengthLimitCountsTheEntryTerminator) {
    const std::string head = "CHAN1:UART:STR \"";
    const std::string fill(ScpiParser::maxMessageLength - 1 - head.size() - 1, 'x');
    EXPECT_EQ(run(head + fill + "\""), "");
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(table.chanuartstring.getValue({0}, 0), fill);

    EXPECT_EQ(run(head + fill + "y\""), "");
    EXPECT_EQ(errors(), "-102,\"Syntax error;Command too long\"");
    EXPECT_EQ(table.chanuartstring.getValue({0}, 0), fill);
}

class ListReplies : public ScpiParserTest {
protected:
    void SetUp() override {
        ScpiParserTest::SetUp();
        // An id above those used by the sample table keeps this list's registry separate.
        list.setId(200);
        table.commands().add(&extra.command);
        // Chosen for the packed form: -2 shows the sign bytes, and 0x01020304 has four different
        // bytes, so their order is visible.
        list.setValue({0}, {1, -2, 0x01020304}, 0);
    }

    IntListParameter list{{1}, 0, 0, {}};
    ExtraCommand extra{"TEST:LIST", &list};
};

TEST_F(ListReplies, AsciiPackedAndSwapped) {
    EXPECT_EQ(run("TEST:LIST?"), "1,-2,16909060\n");
    // #212 means that two digits follow and give the length 12, for three elements of 4 bytes. The
    // data contains zero bytes, so the total of 4 + 12 + 1 = 17 has to be passed explicitly.
    const std::string normal("#212\x01\0\0\0\xFE\xFF\xFF\xFF\x04\x03\x02\x01\n", 17);
    // Swapping reverses the bytes within each element; the order of the elements stays the same.
    const std::string swapped("#212\0\0\0\x01\xFF\xFF\xFF\xFE\x01\x02\x03\x04\n", 17);
    // The colon before TEST returns to the root. Without it the header would be looked up below
    // FORM.
    EXPECT_EQ(run("FORM:DATA PACK;:TEST:LIST?"), normal);
    EXPECT_EQ(run("FORM:BORD SWAP;:TEST:LIST?"), swapped);
    EXPECT_EQ(run("FORM:BORD?;DATA?"), "SWAP,PACK\n");
    // Packed real lists: 8 bytes per element.
    const std::string reply = run("CHAN1:PTR:DUR?");
    // Header, two doubles and the newline. The assertion stops the test before substr works on a
    // reply of the wrong size.
    ASSERT_EQ(reply.size(), 4u + 16u + 1u);
    EXPECT_EQ(reply.substr(0, 4), "#216");
    EXPECT_EQ(errors(), "");
}

// Both parsers use the same table and list, but the second one still answers in ASCII. The last
// line returns to the first parser, which must have kept its packed format.
TEST_F(ListReplies, FormatIsKeptPerParser) {
    EXPECT_EQ(run("FORM:DATA PACK"), "");
    ScpiParser other;
    EXPECT_EQ(table.run(other, "TEST:LIST?"), "1,-2,16909060\n");
    EXPECT_EQ(run("TEST:LIST?").substr(0, 4), "#212");
}

// An event answers its query without a value. The parser then has nothing to format, so it sends
// the bare newline and queues an error.
TEST_F(ScpiParserTest, AnswerOfAClassWithoutReplyForm) {
    ExtraCommand event{"TEST:EVENt", &table.save};
    table.commands().add(&event.command);
    EXPECT_EQ(run("TEST:EVEN?"), "\n");
    EXPECT_EQ(errors(), "-102,\"Syntax error;unhandled data type\"");
}

TEST_F(ScpiParserTest, HeaderListingIsOneBlock) {
    const std::string reply = run("SYST:HELP:HEAD?");
    ASSERT_GT(reply.size(), 6u);
    ASSERT_EQ(reply[0], '#');
    // The second character tells how many digits the length has; the listing starts right after
    // them.
    const size_t digits = reply[1] - '0';
    const size_t length = std::stoul(reply.substr(2, digits));
    const std::string listing = reply.substr(2 + digits, length);
    EXPECT_EQ(reply.size(), 2 + digits + length + 1);
    EXPECT_EQ(reply.back(), '\n');
    // The listing marks commands without a query as /nquery/ and those with only a query as
    // /qonly/; *ESE has both forms and carries no mark.
    EXPECT_EQ(listing.substr(0, 13), "*CLS/nquery/\n");
    EXPECT_NE(listing.find("\n*ESR?/qonly/\n"), std::string::npos);
    EXPECT_NE(listing.find("\n*ESE?\n"), std::string::npos);
    EXPECT_EQ(listing.substr(listing.size() - 13), "FORMat:DATA?\n");
    // One line for each command the sample table registers, so this number changes when a command
    // is added or removed there.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 74);
}

} // namespace
