/*
 * Drives the timers as periodic time bases, one-shot counters and PWM outputs. A handle is
 * initialised first, then its clock source or channels are configured, and only then is it
 * started. With the _IT start, each counter overflow raises the timer's interrupt, and
 * HAL_TIM_IRQHandler passes it on to HAL_TIM_PeriodElapsedCallback.
 */
#pragma once

#include "stm32f4xx_hal_def.h"

struct TIM_Base_InitTypeDef {
    // Divides by the value plus one, as Period also counts one more tick than its value: 84 MHz
    // with Prescaler 8399 and Period 9999 ticks at 10 kHz and overflows once a second.
    uint32_t Prescaler;
    uint32_t CounterMode;
    uint32_t Period;
    uint32_t ClockDivision;
    uint32_t RepetitionCounter;
    uint32_t AutoReloadPreload;
};

struct TIM_OC_InitTypeDef {
    uint32_t OCMode;
    // Compare value: in PWM1 mode the output is active while the counter is below it. Pulse 250
    // with Period 999 gives 250 / 1000 = 25 % duty; 0 keeps the output inactive.
    uint32_t Pulse;
    uint32_t OCPolarity;
    uint32_t OCNPolarity;
    uint32_t OCFastMode;
    uint32_t OCIdleState;
    uint32_t OCNIdleState;
};

struct TIM_ClockConfigTypeDef {
    uint32_t ClockSource;
    uint32_t ClockPolarity;
    uint32_t ClockPrescaler;
    uint32_t ClockFilter;
};

struct TIM_MasterConfigTypeDef {
    uint32_t MasterOutputTrigger;
    uint32_t MasterSlaveMode;
};

enum HAL_TIM_StateTypeDef {
    HAL_TIM_STATE_RESET = 0x00U,
    HAL_TIM_STATE_READY = 0x01U,
    HAL_TIM_STATE_BUSY = 0x02U,
};

struct TIM_HandleTypeDef {
    TIM_TypeDef* Instance;
    TIM_Base_InitTypeDef Init;
    HAL_LockTypeDef Lock;
    HAL_TIM_StateTypeDef State;
};

#define TIM_COUNTERMODE_UP 0x00U
#define TIM_CLOCKDIVISION_DIV1 0x00U
#define TIM_AUTORELOAD_PRELOAD_DISABLE 0x00U
#define TIM_AUTORELOAD_PRELOAD_ENABLE 0x80U
#define TIM_CLOCKSOURCE_INTERNAL 0x00U
#define TIM_TRGO_RESET 0x00U
#define TIM_MASTERSLAVEMODE_DISABLE 0x00U

#define TIM_OCMODE_PWM1 0x60U
#define TIM_OCPOLARITY_HIGH 0x00U
#define TIM_OCPOLARITY_LOW 0x02U
#define TIM_OCFAST_DISABLE 0x00U

// Channel codes step by 4, so channel n is (n - 1) * 4; passing a plain 1 to 4 selects the wrong
// channel.
#define TIM_CHANNEL_1 0x00U
#define TIM_CHANNEL_2 0x04U
#define TIM_CHANNEL_3 0x08U
#define TIM_CHANNEL_4 0x0CU

// The counter stops by itself at the next update event, so each further pulse needs a new start.
#define TIM_OPMODE_SINGLE 0x08U
#define TIM_OPMODE_REPETITIVE 0x00U

#define TIM_EVENTSOURCE_UPDATE 0x01U
#define TIM_FLAG_UPDATE 0x01U
#define TIM_IT_UPDATE 0x01U

HAL_StatusTypeDef HAL_TIM_Base_Init(TIM_HandleTypeDef* htim);
HAL_StatusTypeDef HAL_TIM_Base_DeInit(TIM_HandleTypeDef* htim);
HAL_StatusTypeDef HAL_TIM_Base_Start(TIM_HandleTypeDef* htim);
HAL_StatusTypeDef HAL_TIM_Base_Stop(TIM_HandleTypeDef* htim);
HAL_StatusTypeDef HAL_TIM_Base_Start_IT(TIM_HandleTypeDef* htim);
HAL_StatusTypeDef HAL_TIM_Base_Stop_IT(TIM_HandleTypeDef* htim);
HAL_StatusTypeDef HAL_TIM_OnePulse_Init(TIM_HandleTypeDef* htim, uint32_t onePulseMode);
HAL_StatusTypeDef HAL_TIM_PWM_Init(TIM_HandleTypeDef* htim);
HAL_StatusTypeDef HAL_TIM_PWM_ConfigChannel(TIM_HandleTypeDef* htim, TIM_OC_InitTypeDef* config,
                                            uint32_t channel);
HAL_StatusTypeDef HAL_TIM_PWM_Start(TIM_HandleTypeDef* htim, uint32_t channel);
HAL_StatusTypeDef HAL_TIM_PWM_Stop(TIM_HandleTypeDef* htim, uint32_t channel);
HAL_StatusTypeDef HAL_TIM_ConfigClockSource(TIM_HandleTypeDef* htim,
                                            TIM_ClockConfigTypeDef* config);
HAL_StatusTypeDef HAL_TIMEx_MasterConfigSynchronization(TIM_HandleTypeDef* htim,
                                                        TIM_MasterConfigTypeDef* config);
// An update event restarts the counter and loads the prescaler at once instead of at the next
// overflow.
HAL_StatusTypeDef HAL_TIM_GenerateEvent(TIM_HandleTypeDef* htim, uint32_t eventSource);
void HAL_TIM_IRQHandler(TIM_HandleTypeDef* htim);

// Weak; the firmware overrides what it uses.
void HAL_TIM_Base_MspInit(TIM_HandleTypeDef* htim);
void HAL_TIM_PWM_MspInit(TIM_HandleTypeDef* htim);
// Shared by the timers, so an override must compare htim->Instance to tell which one overflowed.
void HAL_TIM_PeriodElapsedCallback(TIM_HandleTypeDef* htim);

uint32_t sim_tim_get_counter(const TIM_TypeDef* tim);
void sim_tim_set_counter(TIM_TypeDef* tim, uint32_t value);
// The chip buffers the prescaler: a new value takes effect at the next update event, not in the
// middle of a period.
void sim_tim_set_prescaler(TIM_TypeDef* tim, uint32_t value);

#define __HAL_TIM_GET_COUNTER(h) sim_tim_get_counter((h)->Instance)
#define __HAL_TIM_SET_COUNTER(h, v) sim_tim_set_counter((h)->Instance, (v))
#define __HAL_TIM_SET_PRESCALER(h, v) sim_tim_set_prescaler((h)->Instance, (v))
