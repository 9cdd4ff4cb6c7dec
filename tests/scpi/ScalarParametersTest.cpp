#include "ScalarParameters.h"
#include "Units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One argument text with its expected outcome. Rows that expect an error carry 0 as a value, which
// is not compared.
struct Conversion {
    const char* text;
    int code;
    const char* info;
    double value; // checked when code is 0
};

// T is the type the parameter converts to, and callers must name it because it cannot be deduced
// from the arguments. The parameter is taken as const: conversion alone does not store anything.
template <typename P, typename T>
void expectConversions(const P& p, const std::vector<Conversion>& cases) {
    for (const Conversion& c : cases) {
        T out{};
        const Error::Info info = p.validateAndConvert(c.text, out);
        EXPECT_EQ(info.m_errnumber, c.code) << c.text;
        EXPECT_EQ(info.m_text, c.info) << c.text;
        if (c.code == 0) {
            // The cast lets one table serve long and double results; integers of 32 bits are exact
            // in a double.
            EXPECT_DOUBLE_EQ(static_cast<double>(out), c.value) << c.text;
        }
    }
}

// Hexadecimal is written with #H or 0x and binary with #B, in either case: #h1f is 1 * 16 + 15 =
// 31 and #b101 is 5. Malformed text gives -102, while a readable number outside the limits gives
// -224, as 33 does for 1 to 32. In the second table #H80000000 is 2147483648, one above the
// largest value, and must be refused, not read as a negative number.
TEST(IntParameter, ArgumentTexts) {
    const char* range = "Value out of range";
    const char* number = "Number expected";
    expectConversions<IntParameter, long>(IntParameter({1}, 1, 32, 8),
                                          {
                                              {"16", 0, "", 16},
                                              {"#H10", 0, "", 16},
                                              {"#h1f", 0, "", 31},
                                              {"0x10", 0, "", 16},
                                              {"0X1A", 0, "", 26},
                                              {"#b101", 0, "", 5},
                                              {"+5", -102, number, 0},
                                              {"5.0", -102, number, 0},
                                              {"#H", -102, number, 0},
                                              {"#HG1", -102, number, 0},
                                              {"#B102", -102, number, 0},
                                              {"#Q10", -102, number, 0},
                                              {"#H-1", -102, number, 0},
                                              {"", -102, number, 0},
                                              {"33", -224, range, 0},
                                              {"0", -224, range, 0},
                                          });
    // Equal limits: no range, but never beyond 32 bits and never wrapped.
    expectConversions<IntParameter, long>(
        IntParameter({1}, 0, 0, 0), {
                                        {"-5", 0, "", -5},
                                        {"100000", 0, "", 100000},
                                        {"2147483647", 0, "", 2147483647},
                                        {"-2147483648", 0, "", -2147483648.0},
                                        {"#H7FFFFFFF", 0, "", 2147483647},
                                        {"2147483648", -224, range, 0},
                                        {"-2147483649", -224, range, 0},
                                        {"99999999999999999999", -224, range, 0},
                                        {"#H80000000", -224, range, 0},
                                        {"#H1000000000000000F", -224, range, 0},
                                        {"#B111111111111111111111111111111111", -224, range, 0},
                                    });
}

TEST(IntParameter, KeywordsAndFormat) {
    IntParameter p({8}, 1, 32, 8);
    EXPECT_EQ(p.setValueParser(nullptr, {3}, {NumericKeyword::Minimum}).m_errnumber, 0);
    EXPECT_EQ(p.getValue({3}, 0), 1);
    EXPECT_EQ(p.setValueParser(nullptr, {3}, {NumericKeyword::Maximum}).m_errnumber, 0);
    EXPECT_EQ(p.getValue({3}, 0), 32);
    EXPECT_EQ(p.setValueParser(nullptr, {3}, {NumericKeyword::Default}).m_errnumber, 0);
    EXPECT_EQ(p.getValue({3}, 0), 8);
    EXPECT_EQ(p.setValueParser(nullptr, {3}, {std::string("MIN")}).m_errnumber, -104);
    EXPECT_EQ(p.getValue({3}, 0), 8);
    EXPECT_EQ(p.setValueParser(nullptr, {9}, {NumericKeyword::Minimum}).m_errnumber, -114);
    std::any out;
    EXPECT_EQ(p.getValueParser(nullptr, {99}, {NumericKeyword::Minimum}, out).m_errnumber, 0);
    EXPECT_EQ(std::any_cast<long>(out), 1);
    EXPECT_EQ(p.getFormat(), "%2d");
}

TEST(DoubleParameter, TimeArgumentsAndRoundedLimits) {
    DoubleParameter time({8}, 3 / 260e6, 10, 0.5e-3, 1e-9, &Units::seconds(), "us");
    const char* range = "Value out of range";
    expectConversions<DoubleParameter, double>(time, {
                                                         {"20NS", 0, "", 20e-9},
                                                         {"20ns", 0, "", 20e-9},
                                                         {"1.5MS", 0, "", 1.5e-3},
                                                         {"2E-6", 0, "", 2e-6},
                                                         {"10", 0, "", 10},
                                                         {"20 NS", 0, "", 20e-9},
                                                         {".5E-6", 0, "", 0.5e-6},
                                                         {"5u", 0, "", 5e-6},
                                                         {"NS", -102, "Float value expected", 0},
                                                         {"1MIN", -102, "Illegal unit", 0},
                                                         {"11NS", -224, range, 0},
                                                         {"11", -224, range, 0},
                                                         {"-1NS", -224, range, 0},
                                                     });
    // 3 / 260 MHz = 11.54 ns, rounded up to whole nanoseconds.
    EXPECT_NEAR(time.getMin(), 12e-9, 1e-15);
    EXPECT_DOUBLE_EQ(time.getMax(), 10);
    EXPECT_EQ(time.getFormat(), "%12.3f");

    DoubleParameter freq({1}, 0.1, 10e6, 1e3, 1, &Units::hertz(), "kHz");
    double out = 0;
    EXPECT_TRUE(freq.validateAndConvert("2.5KHZ", out).m_errnumber == 0);
    EXPECT_DOUBLE_EQ(out, 2500);
    EXPECT_TRUE(freq.validateAndConvert("2.5khz", out).m_errnumber == 0);
    EXPECT_EQ(freq.validateAndConvert("2.5V", out).m_text, "Illegal unit");
    EXPECT_EQ(freq.validateAndConvert("0.05", out).m_errnumber, -224);
    EXPECT_TRUE(freq.convertOut(2500, out));
    EXPECT_DOUBLE_EQ(out, 2.5);
}

// Where no unit applies a number takes a scale letter, and no other suffix.
TEST(DoubleParameter, WithoutUnitOnlyAScaleLetterFollowsTheNumber) {
    DoubleParameter plain({1}, 0, 1e6, 0, 1e-9, nullptr, nullptr);
    expectConversions<DoubleParameter, double>(plain, {
                                                          {"2.5k", 0, "", 2500},
                                                          {"2.5 k", 0, "", 2500},
                                                          {"3m", 0, "", 0.003},
                                                          {"7", 0, "", 7},
                                                          {"5V", -102, "Illegal unit", 0},
                                                          {"1e", -102, "Illegal unit", 0},
                                                          {"5HZ", -102, "Illegal unit", 0},
                                                      });
}

TEST(DoubleParameter, DisplayFormats) {
    DoubleParameter hours({1}, 0.1, 10, 1, 0.1, &Units::hours(), "H");
    EXPECT_EQ(hours.getFormat(), "%4.1f");
    DoubleParameter phase({1}, -360, 360, 0, 0.1, &Units::degrees(), "DEG");
    EXPECT_EQ(phase.getFormat(), "%6.1f");
    DoubleParameter noUnit({1}, 0, 1, 0, 1, nullptr, "us");
    EXPECT_EQ(noUnit.getUnitOut(), "");
    DoubleParameter time({1}, 0, 10, 0, 1e-9, &Units::seconds(), "us");
    EXPECT_EQ(time.getFormat(), "%12.3f");
    // Changing the output unit changes the format: 10 s are 10000000000 ns, 11 digits, and a
    // resolution of 1 ns needs no decimals.
    time.setUnitOut("ns");
    EXPECT_EQ(time.getFormat(), "%11.0f");
}

TEST(MnemonicParameter, OnOffTable) {
    MnemonicParameter p({1}, &MN::OnOff, "OFF");
    for (const char* text : {"on", "ON", "1"}) {
        long out = -5;
        EXPECT_EQ(p.validateAndConvert(text, out).m_errnumber, 0) << text;
        EXPECT_EQ(out, 1) << text;
    }
    long out = 0;
    const Error::Info info = p.validateAndConvert("of", out);
    EXPECT_EQ(info.m_errnumber, -102);
    EXPECT_EQ(info.m_text, "Illegal mnemonic");
    EXPECT_EQ(p.getValue(0), 0);
    p.setValue(1, 0);
    EXPECT_EQ(p.getMnemonic(true), "On");
    EXPECT_EQ(p.getMnemonic(false), "1");
    p.setValueByMnemonic({0}, "OFF");
    EXPECT_EQ(p.getValue(0), 0);
}

// Either quote character may enclose the text, but both ends must use the same one. Quotes inside
// are kept, so "a"b" gives a"b, while doubled quotes around the whole text are removed together.
TEST(StringParameter, Delimiters) {
    StringParameter p({1}, "\"'", '"', nullptr, "");
    struct Case {
        const char* text;
        const char* value; // nullptr: refused
    };
    const Case cases[] = {
        {"\"abc\"", "abc"},     {"'abc'", "abc"},     {"\"abc'", nullptr}, {"\"", ""},
        {"\"\"abc\"\"", "abc"}, {"\"a\"b\"", "a\"b"}, {"abc", nullptr},    {"", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        const Error::Info info = p.validateAndConvert(c.text, out);
        if (c.value == nullptr) {
            EXPECT_EQ(info.m_text, "string delimiter expected") << c.text;
        } else {
            EXPECT_EQ(info.m_errnumber, 0) << c.text;
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
    // The check function sees the text without its quotes: abcd has four characters, the function
    // accepts fewer than three, and so the text is refused with a message of its own.
    StringParameter validated(
        {1}, "\"", '"', [](const std::string& s) { return s.size() < 3; }, "");
    std::string out;
    EXPECT_EQ(validated.validateAndConvert("\"abcd\"", out).m_text, "illegal string format");
    StringParameter plain({1}, "", '"', nullptr, "");
    EXPECT_EQ(plain.validateAndConvert("a b", out).m_errnumber, 0);
    EXPECT_EQ(out, "a b");
}

TEST(EventParameter, RunsItsActionOnlyWithoutArguments) {
    EventParameter e({1});
    e.setId(9);
    int actions = 0;
    e.setUpdateFunction(
        [&actions](Parameter*, std::any value, Parameter::Index, void*) {
            EXPECT_EQ(std::any_cast<int>(value), 0);
            ++actions;
            return false;
        },
        nullptr);
    EXPECT_EQ(e.setValueParser(nullptr, {0}, {1L}).m_errnumber, -108);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(e.setValueParser(nullptr, {0}, {}).m_errnumber, 0);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(e.setValueParser(nullptr, {1}, {}).m_errnumber, -114);
    std::any out;
    EXPECT_EQ(e.getValueParser(nullptr, {0}, {}, out).m_errnumber, 0);
    EXPECT_FALSE(out.has_value());
}

// Changes two of the eight instances, so the final loop covers both changed and untouched ones.
TEST(ScalarParameter, ResetReturnsEveryInstanceToItsDefaultAndNotifiesOnce) {
    DoubleParameter p({8}, 0, 10, 1, 0.001, nullptr, nullptr);
    p.setId(11);
    p.setValue({2}, 3, 0);
    p.setValue({5}, 4, 0);
    struct Counter : ParameterObserver {
        int calls = 0;
        void parameterChanged(const Parameter*) override { ++calls; }
    } counter;
    // Attached after the two setValue calls, so only the notification from reset is counted: one
    // for the parameter, not one per instance.
    p.addObserver(&counter);
    p.reset();
    EXPECT_EQ(counter.calls, 1);
    for (unsigned long ch = 0; ch < 8; ++ch) {
        EXPECT_DOUBLE_EQ(p.getValue({ch}, 0), 1);
    }
}

// The std::any holds a double, which is neither rounded nor cut to 1. The stored 3 must survive
// the refused call.
TEST(ScalarParameter, WrongValueTypeFromACallerIsRefused) {
    IntParameter p({1}, 0, 0, 3);
    EXPECT_EQ(p.setValueParser(nullptr, {0}, {1.5}).m_errnumber, -104);
    EXPECT_EQ(p.getValue({0}, 0), 3);
}

} // namespace
