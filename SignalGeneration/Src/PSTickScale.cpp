#include "PSTickScale.h"

#include <cmath>

PSTickScale::PSTickScale(double tickRate, double unitsPerSecond) {
    const double perUnit = tickRate / unitsPerSecond;
    if (!(perUnit > 0) || !std::isfinite(perUnit)) {
        return; // every time is tick 0
    }
    int exponent = 0;
    std::frexp(perUnit, &exponent); // perUnit in [2^(exponent - 1), 2^exponent)
    m_shift = 63 - exponent;
    if (m_shift < 2 || m_shift > 127) {
        m_shift = 0;
        return;
    }
    // A few units of the double's last place above: a time exactly halfway between two ticks
    // still rounds up, whatever the rate's last digit.
    const uint64_t factor = static_cast<uint64_t>(std::ldexp(perUnit, m_shift));
    m_factor = factor + (factor >> 50) + 1;
    if (m_shift > 65) {
        m_highShift = m_shift - 64;
        m_highHalf = uint64_t{1} << (m_shift - 65);
    }
    m_half = TickArithmetic::shiftLeft(TickArithmetic::Product{0, 1}, m_shift - 1);
    constexpr int kTickWord = 96; // the upper word's lowest bit
    m_edgeShift = m_shift < kTickWord ? kTickWord - m_shift : 0;
    m_edgeTickShift = m_shift > kTickWord ? m_shift - kTickWord : 0;
}
