// Unit descriptors: the unit suffixes a real-valued setting accepts, each with the conversion
// into the setting's base unit (In, used when an argument is parsed) and out of it (Out, used
// for display).
#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The In function first, then the Out function.
using convfuncpair = std::pair<std::function<double(double)>, std::function<double(double)>>;

class UnitDescriptor {
public:
    enum Direction { In = 0, Out = 1 };

    // Suffixes in upper case.
    UnitDescriptor(std::initializer_list<std::pair<const std::string, convfuncpair>> units);

    // Converts value with the suffix unit (any case) in the given direction; false when the
    // descriptor has no such suffix, and value is left as it is.
    bool convert(std::string_view unit, Direction direction, double& value) const;
    // The suffixes, in alphabetical order.
    std::vector<std::string> suffixes() const;

private:
    // Orders the upper-case suffixes, and finds a suffix in any case without a copy of it.
    struct IgnoringCase {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    std::map<std::string, convfuncpair, IgnoringCase> m_units;
};

// The descriptors of the instrument, built on first use (so other static objects may copy
// them during their own initialisation).
namespace Units {
// Base hertz: HZ, KHZ, MHZ.
const UnitDescriptor& hertz();
// Base second: S, MS, US, NS.
const UnitDescriptor& seconds();
// Base hour: H, MIN.
const UnitDescriptor& hours();
// Base degree: DEG, RAD.
const UnitDescriptor& degrees();
// Base percent: PCT.
const UnitDescriptor& percent();
} // namespace Units
