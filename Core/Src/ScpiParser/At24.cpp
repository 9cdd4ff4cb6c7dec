/*
 * Reads, writes and erases EEPROM chips on the I2C bus through blocking HAL calls. Each of these
 * first checks the range against the chip size. Writing goes page by page, and erasing is writing
 * 0xFF by way of at24_write.
 */
#include "At24.h"

#include "WatchdogTimer.h"
#include "main.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint16_t kBaseAddress = 0xA0;
constexpr uint32_t kReadyTrials = 20;
constexpr uint32_t kReadyTimeoutMs = 500;
constexpr uint32_t kPageTimeoutMs = 100;
constexpr uint32_t kWriteCycleMs = 10;
constexpr uint32_t kErasePiece = 32;

// The 8-bit bus address of the chip whose address pins are set to device.
uint16_t busAddress(uint8_t device) { return static_cast<uint16_t>(kBaseAddress + (device << 1)); }

bool withinChip(uint32_t address, uint32_t length) {
    // Subtracting after the address test cannot wrap, whereas address + length could overflow and
    // seem to fit.
    return address <= kAt24Size && length <= kAt24Size - address;
}

} // namespace

bool at24_isConnected(uint8_t device) {
    return HAL_I2C_IsDeviceReady(&hi2c1, busAddress(device), kReadyTrials, kReadyTimeoutMs) ==
           HAL_OK;
}

bool at24_write(uint8_t device, uint32_t address, const uint8_t* data, uint32_t length,
                uint32_t timeoutMs) {
    if (!withinChip(address, length) || data == nullptr) {
        return false;
    }
    const uint32_t start = HAL_GetTick();
    while (length > 0) {
        // The unsigned difference stays right when the tick counter wraps. A timeoutMs of 0
        // refuses even the first piece.
        if (HAL_GetTick() - start >= timeoutMs) {
            return false;
        }
        WatchdogTimer::Refresh();
        // The chip wraps around within a page, so a piece must end at the page border: with pages
        // of 64 bytes, address 100 leaves 64 - 36 = 28 bytes for the first piece.
        uint32_t piece = std::min(length, kAt24PageSize - address % kAt24PageSize);
        // The HAL takes a non-const buffer for writes as well; it only reads it.
        uint8_t* bytes = const_cast<uint8_t*>(data);
        if (HAL_I2C_Mem_Write(&hi2c1, busAddress(device), static_cast<uint16_t>(address),
                              I2C_MEMADD_SIZE_16BIT, bytes, static_cast<uint16_t>(piece),
                              kPageTimeoutMs) != HAL_OK) {
            return false;
        }
        // The chip does not answer during its internal write cycle, so the next piece has to wait.
        HAL_Delay(kWriteCycleMs);
        address += piece;
        data += piece;
        length -= piece;
    }
    return true;
}

bool at24_read(uint8_t device, uint32_t address, uint8_t* data, uint32_t length,
               uint32_t timeoutMs) {
    // The HAL takes a 16-bit length; a longer one would be cut by the cast below.
    if (!withinChip(address, length) || length > UINT16_MAX || data == nullptr) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    WatchdogTimer::Refresh();
    return HAL_I2C_Mem_Read(&hi2c1, busAddress(device), static_cast<uint16_t>(address),
                            I2C_MEMADD_SIZE_16BIT, data, static_cast<uint16_t>(length),
                            timeoutMs) == HAL_OK;
}

bool at24_erase(uint8_t device, uint32_t address, uint32_t length, uint32_t timeoutMs) {
    if (!withinChip(address, length)) {
        return false;
    }
    uint8_t blank[kErasePiece];
    std::memset(blank, 0xFF, sizeof blank);
    while (length > 0) {
        uint32_t piece = std::min(length, kErasePiece);
        // The timeout applies to each piece and not to the whole: 100 bytes make four pieces of
        // 32, 32, 32 and 4.
        if (!at24_write(device, address, blank, piece, timeoutMs)) {
            return false;
        }
        address += piece;
        length -= piece;
    }
    return true;
}
