// Driver of the AT24C256 serial EEPROMs on I2C1: 32 KiB each, 16-bit memory addresses,
// 64-byte write pages. device selects the chip by its address pins (0 for the one on the
// board). Every function returns true on success; an access that would run past the end of the
// chip is refused without touching the bus.
#pragma once

#include <cstdint>

constexpr uint32_t kAt24Size = 32768;
constexpr uint32_t kAt24PageSize = 64;

// The chip acknowledges its address (20 trials within 500 ms).
bool at24_isConnected(uint8_t device);
// Writes page by page, each page followed by a 10 ms wait for its write cycle, refreshing the
// watchdog before each. False at the first bus error, or when timeoutMs has passed since the
// call began and data remain (the bytes written so far stay written).
bool at24_write(uint8_t device, uint32_t address, const uint8_t* data, uint32_t length,
                uint32_t timeoutMs);
// One read of length bytes, at most 65535, within timeoutMs, after a watchdog refresh.
bool at24_read(uint8_t device, uint32_t address, uint8_t* data, uint32_t length,
               uint32_t timeoutMs);
// Fills length bytes with 0xFF in pieces of 32 bytes, each within timeoutMs.
bool at24_erase(uint8_t device, uint32_t address, uint32_t length, uint32_t timeoutMs);
