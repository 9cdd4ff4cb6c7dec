// What the images for QEMU's mps2-an386 have of the instrument's board beyond the footprint HAL,
// so that the firmware's own paths run there as on the chip: the independent watchdog, here the
// machine's CMSDK watchdog, which resets the machine when the firmware stops refreshing it; the
// RTC's backup registers and the AT24 EEPROM on I2C, here memory beyond the chip's RAM that a
// reset leaves alone (.board), as the chip's backup domain and the EEPROM keep theirs. The
// machine starts with the registers cleared, as after a loss of power, and an erased EEPROM.
#include "stm32f4xx_hal.h"

#include <cstdint>

namespace {

// CMSDK APB watchdog at 0x40008000, counting the machine's 25 MHz: at zero it raises its
// interrupt (the NMI), at zero again with the interrupt still raised it resets the machine.
constexpr uintptr_t kWatchdog = 0x40008000U;
constexpr uint32_t kWatchdogHz = 25000000U;
constexpr uint32_t kLoad = 0x000, kControl = 0x008, kInterruptClear = 0x00C, kLock = 0xC00;
constexpr uint32_t kInterruptAndReset = 0x3U;
constexpr uint32_t kUnlockKey = 0x1ACCE551U;
// The chip's watchdog counts its 32 kHz LSI divided by 4 << prescaler code.
constexpr uint32_t kLsiHz = 32000U;

volatile uint32_t& watchdog(uint32_t offset) {
    return *reinterpret_cast<volatile uint32_t*>(kWatchdog + offset);
}

__attribute__((section(".board"))) uint32_t s_backupRegisters[RTC_BKP_NUMBER];

// The AT24 EEPROM at bus address 0xA0: 32 KiB, 16-bit addresses, 64-byte pages within which a
// write wraps as on the chip.
constexpr uint16_t kEepromBusAddress = 0xA0;
constexpr uint32_t kEepromBytes = 32 * 1024;
constexpr uint32_t kEepromPage = 64;
constexpr uint32_t kErasedMark = 0xE2A5ED00U;
struct Eeprom {
    uint32_t erased; // kErasedMark once the bytes are erased
    uint8_t bytes[kEepromBytes];
};
__attribute__((section(".board"))) Eeprom s_eeprom;

uint8_t* eeprom() {
    if (s_eeprom.erased != kErasedMark) {
        for (uint8_t& byte : s_eeprom.bytes) {
            byte = 0xFF;
        }
        s_eeprom.erased = kErasedMark;
    }
    return s_eeprom.bytes;
}

bool isEeprom(uint16_t busAddress, uint16_t memAddress, uint16_t addressSize, uint32_t size) {
    return busAddress == kEepromBusAddress && addressSize == I2C_MEMADD_SIZE_16BIT &&
           memAddress < kEepromBytes && size <= kEepromBytes;
}

} // namespace

HAL_StatusTypeDef HAL_IWDG_Init(IWDG_HandleTypeDef* hiwdg) {
    // The chip's timeout, reached here in two periods of the counter.
    const uint64_t lsiCounts =
        static_cast<uint64_t>(4U << hiwdg->Init.Prescaler) * (hiwdg->Init.Reload + 1);
    watchdog(kLock) = kUnlockKey;
    watchdog(kLoad) = static_cast<uint32_t>(lsiCounts * kWatchdogHz / kLsiHz / 2);
    watchdog(kControl) = kInterruptAndReset;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_IWDG_Refresh(IWDG_HandleTypeDef*) {
    watchdog(kInterruptClear) = 1; // reloads the counter
    return HAL_OK;
}

uint32_t HAL_RTCEx_BKUPRead(RTC_HandleTypeDef*, uint32_t index) {
    return index < RTC_BKP_NUMBER ? s_backupRegisters[index] : 0;
}

void HAL_RTCEx_BKUPWrite(RTC_HandleTypeDef*, uint32_t index, uint32_t value) {
    if (index < RTC_BKP_NUMBER) {
        s_backupRegisters[index] = value;
    }
}

HAL_StatusTypeDef HAL_I2C_IsDeviceReady(I2C_HandleTypeDef*, uint16_t busAddress, uint32_t,
                                        uint32_t) {
    return busAddress == kEepromBusAddress ? HAL_OK : HAL_ERROR;
}

HAL_StatusTypeDef HAL_I2C_Mem_Write(I2C_HandleTypeDef*, uint16_t busAddress, uint16_t memAddress,
                                    uint16_t addressSize, uint8_t* data, uint16_t size, uint32_t) {
    if (!isEeprom(busAddress, memAddress, addressSize, size)) {
        return HAL_ERROR;
    }
    const uint32_t page = memAddress - memAddress % kEepromPage;
    for (uint32_t i = 0; i < size; ++i) {
        eeprom()[page + (memAddress % kEepromPage + i) % kEepromPage] = data[i];
    }
    return HAL_OK;
}

HAL_StatusTypeDef HAL_I2C_Mem_Read(I2C_HandleTypeDef*, uint16_t busAddress, uint16_t memAddress,
                                   uint16_t addressSize, uint8_t* data, uint16_t size, uint32_t) {
    if (!isEeprom(busAddress, memAddress, addressSize, size)) {
        return HAL_ERROR;
    }
    for (uint32_t i = 0; i < size; ++i) {
        data[i] = eeprom()[(memAddress + i) % kEepromBytes];
    }
    return HAL_OK;
}
