/*
 * Formats doubles as text in three ways: exactReal so that the text reads back to the same value,
 * integerText without decimals, and withUnit rounded to ten significant digits in a fitting unit.
 */
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scpiref {

namespace {

std::string printed(const char* format, int precision, double value) {
    // Large enough for the longest double in fixed notation, which has 309 digits before the
    // point.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, format, precision, value);
    return buffer;
}

// Significant digits needed for value to read back exactly.
int significantDigits(double value) {
    for (int digits = 1; digits < 17; ++digits) {
        if (std::strtod(printed("%.*e", digits - 1, value).c_str(), nullptr) == value) {
            return digits;
        }
    }
    return 17;
}

// The tolerance absorbs rounding in log10. A factor of 60 gives about 1.78 and is rejected.
bool isPowerOfTen(double factor) {
    const double exponent = std::log10(factor);
    return std::fabs(exponent - std::round(exponent)) < 1e-9;
}

} // namespace

std::string exactReal(double value) {
    // Zero has no logarithm, so it must be handled before the exponent is computed.
    if (value == 0) {
        return "0.0";
    }
    const int digits = significantDigits(value);
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (exponent < -4 || exponent >= 16) {
        return printed("%.*e", digits - 1, value);
    }
    // 0.25 has 2 digits and exponent -1, hence 2 decimals; 1500 gives -2 and prints as "1500.0".
    const int decimals = digits - 1 - exponent;
    return decimals > 0 ? printed("%.*f", decimals, value) : printed("%.*f", 0, value) + ".0";
}

std::string integerText(double value) { return printed("%.*f", 0, value); }

std::string withUnit(double value, const std::vector<UnitSuffix>& units) {
    // Units run from the largest to the smallest: the first one the value reaches, else the
    // smallest; zero in the base unit.
    const UnitSuffix* chosen = nullptr;
    for (const UnitSuffix& unit : units) {
        if (!isPowerOfTen(unit.factor)) {
            continue;
        }
        // Set before the test, so the smallest usable unit remains when none fits: 0.0025 becomes
        // "2.5 ms".
        chosen = &unit;
        const bool fits =
            value == 0 ? unit.factor == 1 : std::fabs(value) >= unit.factor * (1 - 1e-12);
        if (fits) {
            break;
        }
    }
    if (chosen == nullptr) {
        return printed("%.*g", 10, value);
    }
    return printed("%.*g", 10, value / chosen->factor) + " " + chosen->display;
}

} // namespace scpiref
