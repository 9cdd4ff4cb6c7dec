#include "TextUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

struct IntegerCase {
    const char* text;
    bool accepted;
    long value;
};

// When extra characters follow the digits, the value read so far is stored although the text is
// rejected: "12ab" leaves 12. A number outside 32 bits leaves 0 instead.
TEST(TextUtils, IntegerFormsAndTheirValues) {
    const IntegerCase cases[] = {
        {"0", true, 0},
        {"-17", true, -17},
        {"007", true, 7},
        {"2147483647", true, 2147483647L},
        {"-2147483648", true, -2147483648L},
        {"000000000000042", true, 42}, // a long run of leading zeros is read in full
        {"", false, 0},
        {"-", false, 0},
        {"+5", false, 0},
        {"5 ", false, 5},
        {"0x1F", false, 0},
        {"12ab", false, 12},
        {"-12ab", false, -12},
        // Outside 32 bits: rejected, never wrapped or cut to its first nine digits.
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"12345678901", false, 0},
        {"99999999999999999999999", false, 0},
    };
    for (const IntegerCase& c : cases) {
        long value = -99;
        EXPECT_EQ(isInteger(c.text, &value), c.accepted) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(isValidNumber<long>(c.text, nullptr), c.accepted) << c.text;
        // fromString returns the same value for rejected texts and gives no sign of failure, so a
        // caller that must know has to ask isInteger or isValidNumber.
        EXPECT_EQ(fromString<long>(c.text), c.value) << c.text;
    }
}

TEST(TextUtils, IntegerTextEndsAtItsLengthNotAtAZeroByte) {
    // The literal is split because "\03" would be read as one octal escape. With length 4 the text
    // is 1, 2, a zero byte and 3; a reader that stopped at the zero byte would wrongly accept it
    // as 12.
    EXPECT_FALSE(isInteger(std::string("12\0"
                                       "3",
                                       4),
                           nullptr));
}

struct FloatCase {
    const char* text;
    bool accepted;
    double value;
};

TEST(TextUtils, RealFormsAndTheirValues) {
    const FloatCase cases[] = {
        {"1", true, 1.0},
        {"1.25", true, 1.25},
        {"12.5", true, 12.5},
        {"-0.5", true, -0.5},
        {"3E2", true, 300.0},
        {"3e-2", true, 0.03},
        {"-3E-2", true, -0.03},
        {"5E0", true, 5.0},
        {"4.7u", true, 4.7e-6},
        {"2.5k", true, 2500.0},
        {"2G", true, 2e9},
        {"3m", true, 0.003},
        {"1M", true, 1e6},
        {"0.123456789999", true, 0.123456789}, // nine fraction digits count
        // The forms of IEEE 488.2 and of printf's %e and %g.
        {"1.", true, 1.0},
        {".5", true, 0.5},
        {"+1", true, 1.0},
        {"1E+2", true, 100.0},
        {"1e+06", true, 1e6},
        {"-.5e-3", true, -0.0005},
        {"+.5k", true, 500.0},
        {"1.e1", true, 10.0},
        {"1E", false, 0.0},
        {"e5", false, 0.0},
        {"1.2.3", false, 0.0},
        {"--1", false, 0.0},
        {"+-1", false, 0.0},
        {".", false, 0.0},
        {"-.", false, 0.0},
        {".e5", false, 0.0},
        {"1E+", false, 0.0},
        {"1k5", false, 0.0},
        {"2g", false, 0.0},
        {"2.5 k", false, 0.0},
        {"1E3k", false, 0.0}, // a scale letter cannot follow an exponent
        {"", false, 0.0},
        {"-", false, 0.0},
        {"+", false, 0.0},
    };
    for (const FloatCase& c : cases) {
        double value = -99.0;
        EXPECT_EQ(isFloat(std::string(c.text), &value), c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_DOUBLE_EQ(fromString<double>(c.text), c.value) << c.text;
    }
}

// The limits of the powers-of-ten table and of nine-digit runs: values are computed, not
// shortened or looked up past the table.
TEST(TextUtils, LongRunsAndLargeExponentsKeepTheirValue) {
    // Zeros that lead the fraction do not use up its nine digits: 0.000000000123456789999 keeps
    // 123456789 and gives 1.23456789e-10. Too small a result is accepted as 0, while one too large
    // for a double is rejected. 0E999 has to stay 0; multiplying 0 by an infinite power would give
    // NaN.
    const FloatCase cases[] = {
        {"1234567890123", true, 1234567890123.0},
        {"1E11", true, 1e11},
        {"1E-11", true, 1e-11},
        {"2.5E22", true, 2.5e22},
        {"1E0000000000003", true, 1000.0},
        {"0.0000000001", true, 1e-10},
        {"0.000000000123456789999", true, 1.23456789e-10},
        {"0E999", true, 0.0},
        {"1E-99999999999", true, 0.0},
        {"1E400", false, 0.0},         // not finite: rejected
        {"1E99999999999", false, 0.0}, // saturated exponent, still not finite
    };
    for (const FloatCase& c : cases) {
        double value = -99.0;
        EXPECT_EQ(isFloat(std::string(c.text), &value), c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(TextUtils, NegativeZeroKeepsItsSign) {
    double value = 0.0;
    ASSERT_TRUE(isFloat(std::string("-0"), &value));
    // -0.0 compares equal to 0.0, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(value));
}

TEST(TextUtils, CursorFormMovesOnlyOnSuccess) {
    std::string good = "2.5k";
    char* cursor = good.data();
    // Passing a char pointer variable picks the form that advances it. After a rejected text it
    // still points at the start, so the caller can try another reader from there.
    EXPECT_TRUE(isFloat(cursor, nullptr));
    EXPECT_EQ(cursor, good.data() + good.size());

    std::string bad = "2.5kx";
    cursor = bad.data();
    EXPECT_FALSE(isFloat(cursor, nullptr));
    EXPECT_EQ(cursor, bad.data());
}

TEST(TextUtils, NumberPassesTheWholeRunAndCountsNineDigitsAtMost) {
    std::string text = "12345678901x";
    char* cursor = text.data();
    long value = 0;
    long count = 0;
    // Eleven digits are passed but only nine enter the value. The count stops at 9 as well, so the
    // number of dropped digits (11 - 9 = 2) can be told only from how far the cursor moved.
    ASSERT_TRUE(Number(cursor, &value, &count));
    EXPECT_EQ(*cursor, 'x');
    EXPECT_EQ(count, 9);
    EXPECT_EQ(value, 123456789);

    // Now the cursor stands on the x. Without a digit the call fails and stays put, but it still
    // sets both outputs to 0.
    cursor = text.data() + 11;
    EXPECT_FALSE(Number(cursor, &value, &count));
    EXPECT_EQ(cursor, text.data() + 11);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(value, 0);
}

struct ExponentCase {
    const char* text;
    bool found;
    long value;
    size_t consumed;
};

TEST(TextUtils, ExponentForms) {
    const ExponentCase cases[] = {
        {"E12", true, 12, 3}, {"e-3x", true, -3, 3}, {"E+2", true, 2, 3},
        {"e+", false, 0, 0},  {"E+-2", false, 0, 0}, {"E", false, 0, 0},
        {"E-", false, 0, 0},  {"x", false, 0, 0},    {"E99999999999", true, 999999999, 12},
    };
    for (const ExponentCase& c : cases) {
        std::string text = c.text;
        char* cursor = text.data();
        long value = -1;
        EXPECT_EQ(Exponent(cursor, &value), c.found) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(static_cast<size_t>(cursor - text.data()), c.consumed) << c.text;
    }
}

struct UnitCase {
    const char* text;
    bool accepted;
    double value;
    const char* unit;
};

TEST(TextUtils, ValueAndUnit) {
    const UnitCase cases[] = {
        {"2.5KHZ", true, 2.5, "KHZ"},   {"-10", true, -10.0, ""},     {"1E3", true, 1000.0, ""},
        {"1E", true, 1.0, "E"},         {"100MS", true, 100.0, "MS"}, {"1E-3S", true, 0.001, "S"},
        {"5 V", true, 5.0, "V"},        {"20  ns", true, 20.0, "ns"}, {"1.kHz", true, 1.0, "kHz"},
        {"+.5e+1k", true, 5.0, "k"},    {"5V2", false, 5.0, "V"},     {"5 ", false, 5.0, ""},
        {"5 V ", false, 5.0, "V"},      {"kHz", false, 0.0, ""},      {"", false, 0.0, ""},
        {"1E400", false, HUGE_VAL, ""},
    };
    for (const UnitCase& c : cases) {
        double value = -99.0;
        std::string_view unit = "junk";
        EXPECT_EQ(valueAndUnit(c.text, value, unit), c.accepted) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        EXPECT_EQ(unit, c.unit) << c.text;
    }
}

TEST(TextUtils, ScaleLetterFactors) {
    EXPECT_DOUBLE_EQ(scaleLetterFactor("u"), 1e-6);
    EXPECT_DOUBLE_EQ(scaleLetterFactor("m"), 1e-3);
    EXPECT_DOUBLE_EQ(scaleLetterFactor("k"), 1e3);
    EXPECT_DOUBLE_EQ(scaleLetterFactor("M"), 1e6);
    EXPECT_DOUBLE_EQ(scaleLetterFactor("G"), 1e9);
    for (const char* other : {"", "K", "g", "U", "kk", "ms"}) {
        EXPECT_EQ(scaleLetterFactor(other), 0.0) << other;
    }
}

TEST(TextUtils, HexAndBinaryDigits) {
    EXPECT_TRUE(isHexNumber("09afAF"));
    EXPECT_FALSE(isHexNumber(""));
    EXPECT_FALSE(isHexNumber("1g"));
    EXPECT_TRUE(isBinNumber("0110"));
    EXPECT_FALSE(isBinNumber(""));
    EXPECT_FALSE(isBinNumber("012"));
}

TEST(TextUtils, CaseHelpersUseAsciiOnly) {
    EXPECT_TRUE(iequals("Hz", "HZ"));
    EXPECT_FALSE(iequals("Hz", "Hz "));
    // In Latin-1 these two bytes are the lower and upper case of one letter, so a locale-aware
    // comparison could treat them as equal.
    EXPECT_FALSE(iequals("\xe4", "\xc4")); // no locale case mapping
    EXPECT_EQ(str_toupper("dPul\xe4se1"), "DPUL\xe4SE1");
}

TEST(TextUtils, ToStringKeepsEveryByte) {
    const unsigned char bytes[] = {'a', 0, 0xff};
    // The length is spelled out because a string built from the bare literal would end at the zero
    // byte.
    EXPECT_EQ(toString({bytes, 3}), std::string("a\0\xff", 3));
}

// Whole runs of the character go from both ends, while one inside the text stays. A text made of
// nothing else becomes empty.
TEST(TextUtils, Strip) {
    EXPECT_EQ(strip("\"abc\"", '"'), "abc");
    EXPECT_EQ(strip("\"\"", '"'), "");
    EXPECT_EQ(strip("", '"'), "");
    EXPECT_EQ(strip("::a:b::", ':'), "a:b");
}

struct SplitCase {
    const char* text;
    char ch;
    bool keepEmpty;
    std::vector<std::string> pieces;
};

// Without keepEmpty, empty pieces at the start and in the middle are dropped, but the last piece
// stays even when empty: "SYST:" gives SYST and "", and an empty text gives one empty piece.
TEST(TextUtils, Split) {
    const SplitCase cases[] = {
        {"SYST:ERR", ':', false, {"SYST", "ERR"}}, {":SYST::ERR", ':', false, {"SYST", "ERR"}},
        {"SYST:", ':', false, {"SYST", ""}},       {"", ':', false, {""}},
        {"a,,b", ',', true, {"a", "", "b"}},       {"a,,b", ',', false, {"a", "b"}},
        {",a,", ',', true, {"", "a", ""}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(split(c.text, c.ch, c.keepEmpty), c.pieces) << c.text;
    }
}

// The search goes on behind the inserted text. Otherwise replacing a by aa would match its own
// output and never end. An empty search text leaves the input as it is.
TEST(TextUtils, ReplaceNeverSearchesItsReplacement) {
    EXPECT_EQ(replace("a\nb\n", "\n", "\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(replace("aa", "a", "aa"), "aaaa");
    EXPECT_EQ(replace("abc", "", "x"), "abc");
}

struct FormatCase {
    double min;
    double max;
    double resolution;
    const char* format;
};

TEST(TextUtils, Formats) {
    EXPECT_EQ(computeIntegerFormat(1, 32), "%2d");
    EXPECT_EQ(computeIntegerFormat(-999, 999), "%4d");
    EXPECT_EQ(computeIntegerFormat(0, 0), "%0d");
    EXPECT_EQ(computeIntegerFormat(-5, -1), "%1d");

    // The decimals come from the resolution, and the width fits the widest value with sign and
    // point: from -360 to 360 in steps of 0.1, -360.0 takes six characters, hence %6.1f.
    const FormatCase cases[] = {
        {0.1, 10, 0.1, "%4.1f"}, {-360, 360, 0.1, "%6.1f"}, {0, 0.5, 0.01, "%4.2f"},
        {0, 100, 1, "%3.0f"},    {0, 9, 5, "%1.0f"},        {0, 1, 0.001, "%5.3f"},
        {0, 1, 0.0, "%1.0f"},    {0, HUGE_VAL, 1, "%1.0f"}, // degenerate inputs end
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(computeDoubleFormat(c.min, c.max, c.resolution), c.format) << c.format;
    }
}

} // namespace

namespace {

// The three number readers agree on every text they all accept, whatever the text; run under
// the sanitizers this also shows that none reads past its text.
TEST(TextUtils, NumberReadersAgreeOnArbitraryTexts) {
    const std::string alphabet = "0123456789999-.eE+umkMGx ";
    std::mt19937 random(20261220);
    for (int i = 0; i < 20000; ++i) {
        std::string text(random() % 24, ' ');
        for (char& ch : text) {
            ch = alphabet[random() % alphabet.size()];
        }
        long integer = 0;
        double real = 0.0;
        double withUnit = 0.0;
        std::string_view unit;
        bool isInt = isInteger(text, &integer);
        bool isReal = isFloat(text, &real);
        bool hasUnit = valueAndUnit(text, withUnit, unit);
        if (isInt) {
            EXPECT_TRUE(isReal) << text;
            EXPECT_EQ(real, static_cast<double>(integer)) << text;
        }
        if (isReal && text.find_first_of("umkMG") == std::string::npos) {
            EXPECT_TRUE(hasUnit) << text;
            EXPECT_EQ(unit, "") << text;
            EXPECT_EQ(withUnit, real) << text;
        }
    }
}

} // namespace
