#include "PSTickScale.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kMaxTicks = int64_t{1} << 62;

struct Product {
    uint64_t high;
    uint64_t low;
};

// The full 128-bit product, from 32-bit halves (one multiply-accumulate each on the chip).
Product multiply(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return Product{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                   (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// (p + 2^(shift - 1)) >> shift for 0 < shift < 128, or limit when that does not fit below it.
uint64_t shiftRounded(Product p, int shift, uint64_t limit) {
    const Product half = shift > 64 ? Product{uint64_t{1} << (shift - 65), 0}
                                    : Product{0, uint64_t{1} << (shift - 1)};
    const uint64_t low = p.low + half.low;
    const uint64_t high = p.high + half.high + (low < p.low ? 1 : 0);
    if (shift >= 64) {
        const uint64_t result = high >> (shift - 64);
        return result < limit ? result : limit;
    }
    if (high >= (uint64_t{1} << (shift - 2))) { // the result would reach 2^62
        return limit;
    }
    const uint64_t result = (high << (64 - shift)) | (low >> shift);
    return result < limit ? result : limit;
}

} // namespace

uint64_t picosecondsOf(double seconds) {
    uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    constexpr uint64_t kFraction = (uint64_t{1} << 52) - 1;
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    if ((bits >> 63) != 0 || (exponent == 0x7FF && (bits & kFraction) != 0)) {
        return 0; // negative, or not a number
    }
    // seconds = mantissa x 2^(exponent - 1075); below 2^-60 s there is no picosecond.
    if (exponent < 1023 - 60) {
        return 0;
    }
    if (exponent > 1023 + 20) { // 2^21 s and more, and infinity
        return kMaxSegmentUnits;
    }
    const uint64_t mantissa = (bits & kFraction) | (uint64_t{1} << 52);
    const uint64_t picoseconds =
        shiftRounded(multiply(mantissa, 1000000000000u), 1075 - exponent, kMaxSegmentUnits);
    return picoseconds;
}

PSTickScale::PSTickScale(double tickRate, double unitsPerSecond) {
    const double perUnit = tickRate / unitsPerSecond;
    if (!(perUnit > 0) || !std::isfinite(perUnit)) {
        return; // every time is tick 0
    }
    int exponent = 0;
    std::frexp(perUnit, &exponent); // perUnit in [2^(exponent - 1), 2^exponent)
    m_shift = 63 - exponent;
    if (m_shift < 2 || m_shift > 127) {
        return;
    }
    // A few units of the double's last place above: a time exactly halfway between two ticks
    // still rounds up, whatever the rate's last digit.
    const uint64_t factor = static_cast<uint64_t>(std::ldexp(perUnit, m_shift));
    m_factor = factor + (factor >> 50) + 1;
}

int64_t PSTickScale::ticksAt(uint64_t units) const {
    if (m_factor == 0) {
        return 0;
    }
    return static_cast<int64_t>(
        shiftRounded(multiply(units, m_factor), m_shift, static_cast<uint64_t>(kMaxTicks)));
}
