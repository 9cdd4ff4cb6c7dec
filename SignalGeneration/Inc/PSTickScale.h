// Time in the integer units of a channel's pattern (picoseconds, or the bits of a UART) and its
// conversion to ticks of the FPGA clock, in integer arithmetic: the chip has no double-precision
// unit, and the conversions run once per edge (so they are inline, even where the build
// optimises for size).
#pragma once

#include <cstdint>
#include <cstring>

constexpr double kPicosecondsPerSecond = 1e12;
// Longest time one segment may be given in; longer ones are held at it (far beyond what any
// prescale factor can play). 4096 of them still add up within 64 bits.
constexpr uint64_t kMaxSegmentUnits = uint64_t{1} << 50;

namespace TickArithmetic {

struct Product {
    uint64_t high;
    uint64_t low;
};

// The full 128-bit product, from 32-bit halves (one multiply-accumulate each on the chip).
[[gnu::always_inline]] inline Product multiply(uint64_t a, uint64_t b) {
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return Product{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                   (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

[[gnu::always_inline]] inline Product add(Product a, Product b) {
#if defined(__arm__) && defined(__thumb2__)
    // One chain of four additions with carry: the compiler would compute the middle carry
    // apart, and the merge adds once per edge.
    __asm__("adds %Q0, %Q0, %Q2\n\tadcs %R0, %R0, %R2\n\tadcs %Q1, %Q1, %Q3\n\tadc %R1, %R1, %R3"
            : "+r"(a.low), "+r"(a.high)
            : "r"(b.low), "r"(b.high)
            : "cc");
    return a;
#else
    const uint64_t low = a.low + b.low;
    return Product{a.high + b.high + (low < a.low ? 1 : 0), low};
#endif
}

// p << shift for 0 <= shift < 128, the bits above 2^128 dropped.
inline Product shiftLeft(Product p, int shift) {
    if (shift == 0) {
        return p;
    }
    if (shift >= 64) {
        return Product{p.low << (shift - 64), 0};
    }
    return Product{(p.high << shift) | (p.low >> (64 - shift)), p.low << shift};
}

// (p + 2^(shift - 1)) >> shift for 2 <= shift < 128, or limit when that does not fit below it.
[[gnu::always_inline]] inline uint64_t shiftRounded(Product p, int shift, uint64_t limit) {
    const Product half = shift > 64 ? Product{uint64_t{1} << (shift - 65), 0}
                                    : Product{0, uint64_t{1} << (shift - 1)};
    const uint64_t low = p.low + half.low;
    const uint64_t high = p.high + half.high + (low < p.low ? 1 : 0);
    uint64_t result = 0;
    if (shift >= 64) {
        result = high >> (shift - 64);
    } else if (high >= (uint64_t{1} << (shift - 2))) { // the result would reach 2^62
        return limit;
    } else {
        result = (high << (64 - shift)) | (low >> shift);
    }
    return result < limit ? result : limit;
}

} // namespace TickArithmetic

// seconds rounded to whole picoseconds, in integers from the double's bits; 0 for a negative
// value or one that is not a number, kMaxSegmentUnits for anything longer.
inline uint64_t picosecondsOf(double seconds) {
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
    return TickArithmetic::shiftRounded(TickArithmetic::multiply(mantissa, 1000000000000u),
                                        1075 - exponent, kMaxSegmentUnits);
}

class PSTickScale {
public:
    PSTickScale() = default;
    // unitsPerSecond: kPicosecondsPerSecond, or a UART's bit rate; tickRate in Hz.
    PSTickScale(double tickRate, double unitsPerSecond);

    // The tick nearest to the time of that many units, halves rounded up; a time beyond 2^62
    // ticks gives 2^62.
    [[gnu::always_inline]] int64_t ticksAt(uint64_t units) const { return ticksOf(scaled(units)); }
    // The same in two steps, for times that grow by additions: the exact product of units and
    // the rate (sums of such products are the products of the sums), then its tick.
    [[gnu::always_inline]] TickArithmetic::Product scaled(uint64_t units) const {
        return TickArithmetic::multiply(units, m_factor);
    }
    [[gnu::always_inline]] int64_t ticksOf(TickArithmetic::Product p) const {
        if (m_highShift > 1) {
            // Picoseconds and slow bit rates: the lower half cannot carry into the rounded
            // result, the half being a multiple of 2^64.
            const uint64_t result = (p.high + m_highHalf) >> m_highShift;
            return static_cast<int64_t>(result < kMaxTicks ? result : kMaxTicks);
        }
        if (m_factor == 0) {
            return 0;
        }
        return static_cast<int64_t>(TickArithmetic::shiftRounded(p, m_shift, kMaxTicks));
    }

    // Times as the merge adds them up segment by segment, for ticks below 2^32: the scaled time
    // with the rounding half added, shifted up so that the tick is the upper word (shifted down
    // further only at rates so slow that the product's binary point lies above it). The ticks
    // are those of ticksOf, and taking one is a single load.
    TickArithmetic::Product edgeTime(uint64_t units) const {
        return TickArithmetic::shiftLeft(TickArithmetic::add(scaled(units), m_half), m_edgeShift);
    }
    TickArithmetic::Product edgeStep(uint64_t units) const {
        return TickArithmetic::shiftLeft(scaled(units), m_edgeShift);
    }
    [[gnu::always_inline]] uint32_t edgeTick(TickArithmetic::Product time) const {
        return static_cast<uint32_t>(time.high >> 32) >> m_edgeTickShift;
    }

private:
    static constexpr uint64_t kMaxTicks = uint64_t{1} << 62;

    uint64_t m_factor = 0; // ticks per unit x 2^m_shift, in [2^62, 2^63)
    int m_shift = 0;
    // For a shift above 65: the shift of the product's upper half and its rounding half.
    int m_highShift = 0;
    uint64_t m_highHalf = 0;
    // The edge times: the rounding half, and the shifts that put the tick in the upper word.
    TickArithmetic::Product m_half{0, 0};
    int m_edgeShift = 0;
    int m_edgeTickShift = 0;
};
