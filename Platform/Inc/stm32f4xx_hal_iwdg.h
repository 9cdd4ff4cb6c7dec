#pragma once

#include "stm32f4xx_hal_def.h"

struct IWDG_InitTypeDef {
    uint32_t Prescaler;
    uint32_t Reload;
};

struct IWDG_HandleTypeDef {
    IWDG_TypeDef* Instance;
    IWDG_InitTypeDef Init;
};

// Prescaler codes: the LSI clock is divided by 4 << code.
#define IWDG_PRESCALER_4 0x00U
#define IWDG_PRESCALER_8 0x01U
#define IWDG_PRESCALER_16 0x02U
#define IWDG_PRESCALER_32 0x03U
#define IWDG_PRESCALER_64 0x04U
#define IWDG_PRESCALER_128 0x05U
#define IWDG_PRESCALER_256 0x06U

// Starts the watchdog; once started it cannot be stopped until the next reset.
HAL_StatusTypeDef HAL_IWDG_Init(IWDG_HandleTypeDef* hiwdg);
HAL_StatusTypeDef HAL_IWDG_Refresh(IWDG_HandleTypeDef* hiwdg);
