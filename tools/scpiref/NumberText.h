// Numbers as the reference and the Python tables write them.
#pragma once

#include "CommandModel.h"

#include <string>
#include <vector>

namespace scpiref {

// The fewest significant digits that read back as the same double, written as Python writes
// floats: "0.0005", "260000000.0", "1.2e-08".
std::string exactReal(double value);

// An integer-valued double without a fraction: "-2147483648".
std::string integerText(double value);

// The value in the largest power-of-ten unit it reaches, to ten significant digits: "12 ns",
// "260 MHz", "0.1 Hz". Units that are no power of ten of the base (RAD, MIN) are not used;
// without units the plain number.
std::string withUnit(double value, const std::vector<UnitSuffix>& units);

} // namespace scpiref
