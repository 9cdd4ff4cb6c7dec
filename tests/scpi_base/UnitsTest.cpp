/*
 * Checks unit conversion in both directions: In takes a value with a suffix to the base unit, Out
 * takes a base value to the unit of the suffix. The conversion changes the value in place and
 * reports whether the suffix is known, ignoring its case.
 */
#include "Units.h"

#include <gtest/gtest.h>

namespace {

struct ConversionCase {
    const UnitDescriptor* descriptor;
    const char* unit;
    UnitDescriptor::Direction direction;
    double value;
    double expected;
};

TEST(Units, ConvertIntoAndOutOfTheBaseUnit) {
    using D = UnitDescriptor;
    const double pi = 3.141592653589793;
    // Expected values are written as the calculation, not as rounded results, because the
    // comparison is exact and 20.0 * 0.000000001 may differ from 2e-8 in the last bit.
    const ConversionCase cases[] = {
        {&Units::hertz(), "khz", D::In, 2.5, 2500.0},
        {&Units::hertz(), "kHz", D::Out, 2500.0, 2.5},
        {&Units::hertz(), "MHZ", D::In, 2.0, 2e6},
        {&Units::hertz(), "Hz", D::Out, 7.0, 7.0},
        {&Units::seconds(), "ns", D::In, 20.0, 20.0 * 0.000000001},
        {&Units::seconds(), "US", D::Out, 1e-6, 1e-6 * 1000000},
        {&Units::seconds(), "ms", D::In, 3.0, 3.0 * 0.001},
        {&Units::hours(), "MIN", D::In, 90.0, 1.5},
        {&Units::hours(), "min", D::Out, 2.0, 120.0},
        {&Units::degrees(), "RAD", D::In, 1.0, 180 / pi},
        {&Units::degrees(), "rad", D::Out, 180.0, 180.0 * pi / 180},
        {&Units::percent(), "pct", D::In, 50.0, 50.0},
    };
    for (const ConversionCase& c : cases) {
        double value = c.value;
        ASSERT_TRUE(c.descriptor->convert(c.unit, c.direction, value)) << c.unit;
        EXPECT_EQ(value, c.expected) << c.unit; // bit-exact: each factor is an exact constant
    }
    double degrees = 1.0;
    Units::degrees().convert("RAD", D::In, degrees);
    EXPECT_NEAR(degrees, 57.2958, 1e-4);
}

TEST(Units, AnUnknownSuffixFailsAndLeavesTheValue) {
    double value = 5.0;
    EXPECT_FALSE(Units::hertz().convert("MS", UnitDescriptor::In, value));
    EXPECT_FALSE(Units::seconds().convert("", UnitDescriptor::Out, value));
    // M is not taken as an abbreviation of MIN.
    EXPECT_FALSE(Units::hours().convert("M", UnitDescriptor::In, value));
    EXPECT_EQ(value, 5.0);
}

} // namespace
