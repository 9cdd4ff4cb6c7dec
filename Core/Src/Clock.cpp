#include "Clock.h"

#include "CriticalSection.h"
#include "main.h"

namespace {

TIM_HandleTypeDef htim5;
uint64_t m_cNow = 0;
uint64_t m_cWrap = 0; // 2^32 times the counter wraps seen

} // namespace

void clockInit() {
    __HAL_RCC_TIM5_CLK_ENABLE();
    htim5.Instance = TIM5;
    htim5.Init.Prescaler = 0;
    htim5.Init.CounterMode = TIM_COUNTERMODE_UP;
    htim5.Init.Period = 0xFFFFFFFF;
    htim5.Init.ClockDivision = TIM_CLOCKDIVISION_DIV1;
    if (HAL_TIM_Base_Init(&htim5) != HAL_OK || HAL_TIM_Base_Start(&htim5) != HAL_OK) {
        Error_Handler();
    }
    __HAL_TIM_SET_PRESCALER(&htim5, 0);
    HAL_TIM_GenerateEvent(&htim5, TIM_EVENTSOURCE_UPDATE);
    clockUpdate();
}

// Traces stamp time from interrupt handlers too: a handler between the counter read and the
// store would leave m_cNow ahead of now, which would then count as a wrap.
void clockUpdate() {
    withInterruptsMasked([] {
        uint64_t now = m_cWrap + __HAL_TIM_GET_COUNTER(&htim5);
        if (now < m_cNow) {
            m_cWrap += 1ULL << 32;
            now += 1ULL << 32;
        }
        m_cNow = now;
    });
}

uint64_t clockGetCurrentTime() {
    return withInterruptsMasked([] {
        clockUpdate();
        return m_cNow;
    });
}

int64_t clockDeltaClock(uint64_t a, uint64_t b) { return static_cast<int64_t>(a - b); }

double clockGetDifftimeMs(uint64_t a, uint64_t b) {
    return static_cast<double>(clockDeltaClock(a, b)) / kTimerClockHz * 1000.0;
}

int64_t clockSecondsToTimerClocks(double seconds) {
    return static_cast<int64_t>(seconds * kTimerClockHz);
}
