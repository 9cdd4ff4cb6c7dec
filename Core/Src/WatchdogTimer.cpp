/*
 * Starts the independent watchdog, refreshes it while m_EnableRefresh is set, and tells whether it
 * caused the last reset.
 */
#include "WatchdogTimer.h"

#include "FatalError.h"
#include "main.h"

bool WatchdogTimer::m_EnableRefresh = true;

namespace {
IWDG_HandleTypeDef watchdog;
} // namespace

void WatchdogTimer::Init() {
    watchdog.Instance = IWDG;
    watchdog.Init.Prescaler = IWDG_PRESCALER_128;
    watchdog.Init.Reload = 4095;
    if (HAL_IWDG_Init(&watchdog) != HAL_OK) {
        _Error_Handler(FatalCode::WatchdogInit);
    }
    __HAL_DBGMCU_FREEZE_IWDG();
}

void WatchdogTimer::Refresh() {
    if (m_EnableRefresh) {
        HAL_IWDG_Refresh(&watchdog);
    }
}

bool WatchdogTimer::GetResetFlag() { return __HAL_RCC_GET_FLAG(RCC_FLAG_IWDGRST); }

// Clears all the reset cause flags together, so GetResetFlag has to be read first.
void WatchdogTimer::ClearResetFlag() { __HAL_RCC_CLEAR_RESET_FLAGS(); }
