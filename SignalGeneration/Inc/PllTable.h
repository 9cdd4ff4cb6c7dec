// The FPGA clock PLL settings, sorted by strictly ascending output frequency.
#pragma once

#include <cstdint>

// One setting: output = 50 MHz x M / (D x O); the frequency field is that output in units of
// 10 kHz, rounded down, as 16-bit little-endian.
struct PllTableRecord {
    uint8_t frequencyLow;
    uint8_t frequencyHigh;
    uint8_t M;
    uint8_t D;
    uint8_t O;

    constexpr uint16_t frequency() const {
        return static_cast<uint16_t>(frequencyLow | (frequencyHigh << 8));
    }
};
static_assert(sizeof(PllTableRecord) == 5, "records are 5 bytes");

// Every 10 kHz step from 120.00 to 370.00 MHz that the PLL reaches.
constexpr int kPllTableRecords = 2343;
// The clock search uses the first records only: up to 260.00 MHz.
constexpr int plltablesize = 1814;

extern const PllTableRecord plltable[kPllTableRecords];
