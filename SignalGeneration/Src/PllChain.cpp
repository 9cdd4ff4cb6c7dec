#include "PllChain.h"

namespace {

// Each divider N is programmed as its high and low counts (N >> 1 and (N + 1) >> 1), an odd
// flag, and a bypass flag for N = 1.
uint32_t high(uint32_t n) { return n >> 1; }
uint32_t low(uint32_t n) { return (n + 1) >> 1; }
uint32_t odd(uint32_t n) { return n & 1U; }
uint32_t bypass(uint32_t n) { return n == 1 ? 1U : 0U; }

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

FPGA::PllChain FPGA::PllChain::build(uint8_t M, uint8_t D, uint8_t O) {
    PllChain chain{};
    chain.bytes[2] = 2;
    putLittleEndian(chain.bytes + 4, 0x00200008U, 4);
    chain.bytes[8] = 0x80;
    chain.bytes[9] = static_cast<uint8_t>(high(O));
    const uint32_t outputWord =
        odd(O) | (low(O) << 1) | (bypass(O) << 9) | ((high(M) & 0x3FU) << 10);
    putLittleEndian(chain.bytes + 10, outputWord, 2);
    const uint32_t feedbackWord = ((high(M) >> 6) & 0x3U) | (odd(M) << 2) | (low(M) << 3) |
                                  (bypass(M) << 11) | (high(D) << 12) | (odd(D) << 20) |
                                  (low(D) << 21) | (bypass(D) << 29) | (1U << 30);
    putLittleEndian(chain.bytes + 12, feedbackWord, 4);
    putLittleEndian(chain.bytes + 16, 0x0D80U, 2);
    return chain;
}
