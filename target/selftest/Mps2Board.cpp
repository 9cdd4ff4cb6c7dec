// What the images for QEMU's mps2-an386 have of the instrument's board beyond the footprint HAL,
// so that the firmware's own paths run there as on the chip: the independent watchdog, here the
// machine's CMSDK watchdog, which resets the machine when the firmware stops refreshing it;
// and the RTC's backup registers, here words of RAM that a reset leaves alone (.noinit), as the
// chip's backup domain keeps its registers. The machine starts with them cleared, as after a
// loss of power.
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

__attribute__((section(".noinit"))) uint32_t s_backupRegisters[RTC_BKP_NUMBER];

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
