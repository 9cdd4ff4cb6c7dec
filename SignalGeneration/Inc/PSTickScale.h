// Time in the integer units of a channel's pattern (picoseconds, or the bits of a UART) and its
// conversion to ticks of the FPGA clock, in integer arithmetic: the chip has no double-precision
// unit, and the conversion runs once per edge.
#pragma once

#include <cstdint>

constexpr double kPicosecondsPerSecond = 1e12;
// Longest time one segment may be given in; longer ones are held at it (far beyond what any
// prescale factor can play). 4096 of them still add up within 64 bits.
constexpr uint64_t kMaxSegmentUnits = uint64_t{1} << 50;

// seconds rounded to whole picoseconds, in integers from the double's bits; 0 for a negative
// value or one that is not a number, kMaxSegmentUnits for anything longer.
uint64_t picosecondsOf(double seconds);

class PSTickScale {
public:
    PSTickScale() = default;
    // unitsPerSecond: kPicosecondsPerSecond, or a UART's bit rate; tickRate in Hz.
    PSTickScale(double tickRate, double unitsPerSecond);

    // The tick nearest to the time of that many units, halves rounded up; a time beyond 2^62
    // ticks gives 2^62.
    int64_t ticksAt(uint64_t units) const;

private:
    uint64_t m_factor = 0; // ticks per unit x 2^m_shift, in [2^62, 2^63)
    int m_shift = 0;
};
