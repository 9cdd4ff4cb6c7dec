#include "FpgaClock.h"

#include "MulDiv.h"

namespace sim {

namespace {

uint32_t littleEndian(const uint8_t* at, int bytes) {
    uint32_t value = 0;
    // Starts at the last byte, so at[0] ends up lowest: 0x34, 0x12 gives 0x1234.
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

// A divider travels as its high count, low count, odd flag and bypass flag; it is well formed
// when the counts add up to a divider the flags agree with.
struct Divider {
    unsigned high, low, odd, bypass;
    unsigned value() const { return high + low; }
    bool consistent() const {
        unsigned n = value();
        // The low count takes the extra cycle of an odd divider: 3 needs high 1, low 2, odd set,
        // bypass clear. Only a divider of 1 has bypass set.
        return n >= 1 && high == n >> 1 && low == (n + 1) >> 1 && odd == (n & 1U) &&
               bypass == (n == 1 ? 1U : 0U);
    }
};

// One tick lasts D x O / (50 MHz x M) = D x O x 20 000 / M picoseconds.
uint64_t picosPerTickTimesM(const FpgaClock& clock) {
    return static_cast<uint64_t>(clock.D) * clock.O * 20000U;
}

} // namespace

FpgaClock FpgaClock::fromChain(const uint8_t (&chain)[kChainSize]) {
    const uint32_t outputWord = littleEndian(chain + 10, 2);
    const uint32_t feedbackWord = littleEndian(chain + 12, 4);
    const Divider o{chain[9], (outputWord >> 1) & 0xFFU, outputWord & 1U, (outputWord >> 9) & 1U};
    // M's high count straddles two fields: its low six bits end the output word, its top two begin
    // the feedback word.
    const unsigned mHigh = ((outputWord >> 10) & 0x3FU) | ((feedbackWord & 0x3U) << 6);
    const Divider m{mHigh, (feedbackWord >> 3) & 0xFFU, (feedbackWord >> 2) & 1U,
                    (feedbackWord >> 11) & 1U};
    const Divider d{(feedbackWord >> 12) & 0xFFU, (feedbackWord >> 21) & 0xFFU,
                    (feedbackWord >> 20) & 1U, (feedbackWord >> 29) & 1U};
    const bool fixedBytes = chain[0] == 0 && chain[1] == 0 && chain[2] == 2 && chain[3] == 0 &&
                            littleEndian(chain + 4, 4) == 0x00200008U && chain[8] == 0x80 &&
                            ((feedbackWord >> 30) & 3U) == 1U &&
                            littleEndian(chain + 16, 2) == 0x0D80U;

    FpgaClock clock;
    clock.M = m.value();
    clock.D = d.value();
    clock.O = o.value();
    const bool dividers = m.consistent() && d.consistent() && o.consistent();
    // Consistent dividers are at least 1, so the check also guards the division by D.
    const double vco = dividers ? 50e6 * clock.M / clock.D : 0;
    clock.locked = fixedBytes && dividers && vco >= 600e6 && vco <= 1000e6;
    // The conversions divide by M or by D x O, so none may stay zero. The lock flag is already
    // false here, as a zero divider is never consistent.
    if (clock.D == 0 || clock.O == 0 || clock.M == 0) {
        clock.M = clock.D = clock.O = 1; // nothing sensible to keep
    }
    return clock;
}

uint64_t FpgaClock::picosOfTick(uint64_t tick) const {
    return mulDiv(tick, picosPerTickTimesM(*this), M).whole;
}

uint64_t FpgaClock::unitsOfTick(uint64_t tick, uint64_t unitPicos) const {
    // tick x D x O x 20 000 / (M x unitPicos), rounded half up: the picoseconds as a whole part
    // and a remainder in M-ths, then the whole part in units, rounded on the exact remainder.
    const Quotient picos = mulDiv(tick, picosPerTickTimesM(*this), M);
    const uint64_t divisor = static_cast<uint64_t>(M) * unitPicos;
    const uint64_t remainder = picos.whole % unitPicos * M + picos.remainder;
    return picos.whole / unitPicos + (remainder + divisor / 2 >= divisor ? 1 : 0);
}

uint64_t FpgaClock::tickAtPicos(uint64_t picos) const {
    return mulDiv(picos, M, picosPerTickTimesM(*this)).whole;
}

bool FpgaClock::ticksAlignTo(uint64_t unitPicos) const {
    return picosPerTickTimesM(*this) % (static_cast<uint64_t>(M) * unitPicos) == 0;
}

} // namespace sim
