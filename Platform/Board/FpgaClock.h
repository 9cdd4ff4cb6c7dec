#pragma once

#include "SimTime.h"

#include <cstdint>

namespace sim {

// The FPGA's sample clock: its PLL makes 50 MHz x M / (D x O) once the PLL has locked, which
// takes a well-formed programming chain and a VCO (50 MHz x M / D) within 600..1000 MHz.
struct FpgaClock {
    static constexpr int kChainSize = 18;

    unsigned M = 12;
    unsigned D = 1;
    unsigned O = 3;
    bool locked = true;

    // Decodes a programming chain; a chain that does not describe dividers gives an unlocked
    // clock that keeps the dividers it could read.
    static FpgaClock fromChain(const uint8_t (&chain)[kChainSize]);

    double hz() const { return 50e6 * M / (static_cast<double>(D) * O); }
    // Picoseconds from tick 0 to the start of tick n (rounded down), and the tick at a time.
    uint64_t picosOfTick(uint64_t tick) const;
    uint64_t tickAtPicos(uint64_t picos) const;
    // The start of tick n in units of unitPicos, rounded to the nearest unit.
    uint64_t unitsOfTick(uint64_t tick, uint64_t unitPicos) const;
    // True when every tick starts at a whole multiple of unitPicos.
    bool ticksAlignTo(uint64_t unitPicos) const;
};

} // namespace sim
