// Clock tree, clock gates, reset flags and power control on the simulated board.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

namespace {
sim::Board& board() { return sim::Board::instance(); }
} // namespace

HAL_StatusTypeDef HAL_RCC_OscConfig(RCC_OscInitTypeDef* init) {
    return board().rcc().configureOscillators(*init) ? HAL_OK : HAL_ERROR;
}

HAL_StatusTypeDef HAL_RCC_ClockConfig(RCC_ClkInitTypeDef* init, uint32_t flashLatency) {
    if (!board().rcc().configureClocks(*init, flashLatency)) {
        return HAL_ERROR;
    }
    // Must be refreshed before HAL_InitTick, so that a tick period derived from it fits the new
    // clock. A refused configuration returns earlier and leaves both untouched.
    SystemCoreClock = board().rcc().hclkHz();
    return HAL_InitTick(0);
}

HAL_StatusTypeDef HAL_RCCEx_PeriphCLKConfig(RCC_PeriphCLKInitTypeDef* init) {
    // The check applies only when the 48 MHz domain is selected; other selections succeed without
    // changing anything.
    if ((init->PeriphClockSelection & RCC_PERIPHCLK_CLK48) && board().rcc().pllQHz() != 48000000) {
        return HAL_ERROR; // USB needs exactly 48 MHz
    }
    return HAL_OK;
}

uint32_t HAL_RCC_GetSysClockFreq() { return board().rcc().sysclkHz(); }
uint32_t HAL_RCC_GetHCLKFreq() { return board().rcc().hclkHz(); }
uint32_t HAL_RCC_GetPCLK1Freq() { return board().rcc().pclk1Hz(); }
uint32_t HAL_RCC_GetPCLK2Freq() { return board().rcc().pclk2Hz(); }

void sim_rcc_enable_clock(SimPeripheralClock clock, bool on) {
    board().rcc().enableClock(clock, on);
}

// True if at least one of the bits in flag is set, so a mask of several reset causes can be tested
// at once.
bool sim_rcc_get_reset_flag(uint32_t flag) { return (board().rcc().resetFlags() & flag) != 0; }

void sim_rcc_clear_reset_flags() { board().rcc().clearResetFlags(); }

void sim_pwr_voltage_scaling(uint32_t) {}

// The write access to the backup domain is kept by the RTC model, not by a power model.
void HAL_PWR_EnableBkUpAccess() { board().rtc().setBackupAccess(true); }

void HAL_PWR_DisableBkUpAccess() { board().rtc().setBackupAccess(false); }
