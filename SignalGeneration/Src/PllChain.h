// The 18 bytes that program the FPGA's clock PLL for 50 MHz x M / (D x O).
#pragma once

#include "FPGA.h"

#include <cstdint>

struct FPGA::PllChain {
    static constexpr int kSize = 18;

    uint8_t bytes[kSize];

    static PllChain build(uint8_t M, uint8_t D, uint8_t O);
};
