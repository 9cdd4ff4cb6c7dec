/*
 * Drives an LED's three colours through three PWM channels of TIM3. Init has to configure the
 * timer before SetColor can use it; SetColor stores the levels, then stops, configures and starts
 * the channels in three passes. A failing HAL timer call ends up in _Error_Handler.
 */
#include "Led.h"

#include "FatalError.h"
#include "main.h"

uint8_t LED::m_State[3] = {};

namespace {
constexpr uint32_t kChannels[3] = {TIM_CHANNEL_1, TIM_CHANNEL_2, TIM_CHANNEL_3};
} // namespace

void LED::Init() {
    htim3.Instance = TIM3;
    // The timer divides by this value plus one: a SystemCoreClock of 120000000 gives 4 - 1 = 3, a
    // division by 4.
    htim3.Init.Prescaler = SystemCoreClock / 30000000 - 1;
    htim3.Init.CounterMode = TIM_COUNTERMODE_UP;
    htim3.Init.Period = 0xFFFF;
    htim3.Init.ClockDivision = TIM_CLOCKDIVISION_DIV1;
    htim3.Init.AutoReloadPreload = TIM_AUTORELOAD_PRELOAD_DISABLE;
    if (HAL_TIM_PWM_Init(&htim3) != HAL_OK) {
        _Error_Handler(FatalCode::LedInit);
    }
    HAL_NVIC_SetPriority(TIM4_IRQn, 0, 0);
    HAL_NVIC_EnableIRQ(TIM4_IRQn);
    SetColor(10, 10, 10);
}

void LED::SetColor(uint8_t red, uint8_t green, uint8_t blue) {
    m_State[0] = red;
    m_State[1] = green;
    m_State[2] = blue;
    for (int i = 0; i < 3; ++i) {
        if (HAL_TIM_PWM_Stop(&htim3, kChannels[i]) != HAL_OK) {
            // Adding the loop index tells in the code which channel failed.
            _Error_Handler(static_cast<ERRH_NO>(FatalCode::LedStop + i));
        }
    }
    for (int i = 0; i < 3; ++i) {
        TIM_OC_InitTypeDef oc{};
        oc.OCMode = TIM_OCMODE_PWM1;
        // The level is an 8-bit index, so pwmTable must have entries for 0 to 255.
        oc.Pulse = pwmTable[m_State[i]];
        oc.OCPolarity = TIM_OCPOLARITY_HIGH;
        oc.OCFastMode = TIM_OCFAST_DISABLE;
        if (HAL_TIM_PWM_ConfigChannel(&htim3, &oc, kChannels[i]) != HAL_OK) {
            _Error_Handler(static_cast<ERRH_NO>(FatalCode::LedColor + i));
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (HAL_TIM_PWM_Start(&htim3, kChannels[i]) != HAL_OK) {
            _Error_Handler(static_cast<ERRH_NO>(FatalCode::LedStart + i));
        }
    }
}

void LedInit() { LED::Init(); }
