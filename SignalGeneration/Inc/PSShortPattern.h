// The pattern of a timing mode with few segments (clock, pulse, double pulse, PWM), made once per
// pass: the segments' levels and lengths in picoseconds, taken from the times of their edges
// since the start of the cycle, so that the cycle is the rounded time of its end however it is
// split.
#pragma once

#include <cstdint>

class PSShortPattern {
public:
    static constexpr int kCapacity = 32;

    // Appends a segment; one shorter than a nanosecond is left out (its time goes to the next),
    // and one of the level before it lengthens that one. Beyond kCapacity segments nothing is
    // added.
    void add(bool high, double seconds);
    void clear() { *this = PSShortPattern(); }

    int count() const { return m_count; }
    // The cycle's length as the generator computed it, before it was rounded to picoseconds.
    double seconds() const { return m_end; }
    bool high(int k) const { return ((m_high >> k) & 1u) != 0; }
    uint64_t picoseconds(int k) const { return m_picoseconds[k]; }

private:
    double m_end = 0.0; // seconds since the start of the cycle, at the last edge
    uint64_t m_endPicoseconds = 0;
    uint64_t m_picoseconds[kCapacity] = {};
    uint32_t m_high = 0; // bit k: segment k is high
    int m_count = 0;
};
