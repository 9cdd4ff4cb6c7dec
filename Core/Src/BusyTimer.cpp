#include "BusyTimer.h"

#include "main.h"

volatile bool BUSYTIMER::busystate = false;
bool BUSYTIMER::busySignalled = false;
void (*BUSYTIMER::m_indicator)(bool) = nullptr;

void BUSYTIMER::init(double seconds) {
    // The timer stops first: an expiry between clearing the flag and stopping would otherwise
    // mark the next pass busy from its start.
    HAL_TIM_Base_Stop_IT(&htim13);
    if (busystate && busySignalled) {
        indicate(false);
    }
    busySignalled = false;
    busystate = false;

    htim13.Init.Prescaler = 7199;
    htim13.Init.CounterMode = TIM_COUNTERMODE_UP;
    htim13.Init.Period = static_cast<uint16_t>(seconds * 10000 - 1);
    htim13.Init.ClockDivision = TIM_CLOCKDIVISION_DIV1;
    htim13.Init.AutoReloadPreload = TIM_AUTORELOAD_PRELOAD_DISABLE;
    if (HAL_TIM_Base_Init(&htim13) != HAL_OK ||
        HAL_TIM_OnePulse_Init(&htim13, TIM_OPMODE_SINGLE) != HAL_OK) {
        Error_Handler();
    }
    start();
}

void BUSYTIMER::start() { HAL_TIM_Base_Start_IT(&htim13); }

void BUSYTIMER::indicate(bool busy) {
    if (m_indicator != nullptr) {
        m_indicator(busy);
    }
}

void handleBusyTimer() { BUSYTIMER::busystate = true; }

void checkBusy() {
    if (BUSYTIMER::busystate && !BUSYTIMER::busySignalled) {
        BUSYTIMER::busySignalled = true;
        BUSYTIMER::indicate(true);
    }
}
