#include "Units.h"

#include "TextUtils.h"

#include <algorithm>

namespace {

// The double nearest to pi.
constexpr double kPi = 3.141592653589793;

convfuncpair identity() {
    return {[](double x) { return x; }, [](double x) { return x; }};
}

// Multiplications by the given factors (the double nearest to 0.001 and so on, never a
// division by 1000).
convfuncpair scaled(double in, double out) {
    return {[in](double x) { return x * in; }, [out](double x) { return x * out; }};
}

} // namespace

UnitDescriptor::UnitDescriptor(
    std::initializer_list<std::pair<const std::string, convfuncpair>> units)
    : m_units(units) {}

bool UnitDescriptor::IgnoringCase::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return toUpper(x) < toUpper(y); });
}

bool UnitDescriptor::convert(std::string_view unit, Direction direction, double& value) const {
    auto found = m_units.find(unit);
    if (found == m_units.end()) {
        return false;
    }
    const convfuncpair& functions = found->second;
    value = direction == In ? functions.first(value) : functions.second(value);
    return true;
}

std::vector<std::string> UnitDescriptor::suffixes() const {
    std::vector<std::string> names;
    names.reserve(m_units.size());
    for (const auto& unit : m_units) {
        names.push_back(unit.first);
    }
    return names;
}

namespace Units {

const UnitDescriptor& hertz() {
    static const UnitDescriptor descriptor{
        {"HZ", identity()}, {"KHZ", scaled(1000, 0.001)}, {"MHZ", scaled(1000000, 0.000001)}};
    return descriptor;
}

const UnitDescriptor& seconds() {
    static const UnitDescriptor descriptor{{"S", identity()},
                                           {"MS", scaled(0.001, 1000)},
                                           {"US", scaled(0.000001, 1000000)},
                                           {"NS", scaled(0.000000001, 1000000000)}};
    return descriptor;
}

const UnitDescriptor& hours() {
    static const UnitDescriptor descriptor{
        {"H", identity()},
        {"MIN", {[](double x) { return x / 60; }, [](double x) { return x * 60; }}}};
    return descriptor;
}

const UnitDescriptor& degrees() {
    // Multiply first, divide second.
    static const UnitDescriptor descriptor{
        {"DEG", identity()},
        {"RAD", {[](double x) { return x * 180 / kPi; }, [](double x) { return x * kPi / 180; }}}};
    return descriptor;
}

const UnitDescriptor& percent() {
    static const UnitDescriptor descriptor{{"PCT", identity()}};
    return descriptor;
}

} // namespace Units
