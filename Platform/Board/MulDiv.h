#pragma once

#include <cstdint>

namespace sim {

// a x b / c as a quotient and a remainder, exactly, for any a as long as b x c fits 64 bits:
// the models' conversions between time and counts without 128-bit integers, which the 32-bit
// build does not have.
struct Quotient {
    uint64_t whole;
    uint64_t remainder;
};

inline Quotient mulDiv(uint64_t a, uint64_t b, uint64_t c) {
    const uint64_t part = a % c * b;
    return {a / c * b + part / c, part % c};
}

} // namespace sim
