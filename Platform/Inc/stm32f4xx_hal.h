// The HAL of the platform layer: the subset of the STM32F4 HAL the firmware calls, with the
// same names and contracts. Every call is an interrupt point of the simulated CPU: pending
// interrupts may run inside it, one at a time, unless interrupts are masked.
#pragma once

#include "stm32f4xx.h"
#include "stm32f4xx_hal_cortex.h"
#include "stm32f4xx_hal_def.h"
#include "stm32f4xx_hal_dma.h"
#include "stm32f4xx_hal_gpio.h"
#include "stm32f4xx_hal_i2c.h"
#include "stm32f4xx_hal_iwdg.h"
#include "stm32f4xx_hal_pcd.h"
#include "stm32f4xx_hal_pwr.h"
#include "stm32f4xx_hal_rcc.h"
#include "stm32f4xx_hal_rtc.h"
#include "stm32f4xx_hal_spi.h"
#include "stm32f4xx_hal_tim.h"
#include "stm32f4xx_hal_uart.h"

// Initialises the HAL and starts the 1 ms SysTick (HAL_InitTick); calls HAL_MspInit.
HAL_StatusTypeDef HAL_Init();
HAL_StatusTypeDef HAL_InitTick(uint32_t tickPriority);
void HAL_MspInit(); // weak; the firmware overrides it
void HAL_IncTick(); // called by SysTick_Handler
uint32_t HAL_GetTick();
// Waits delay milliseconds; interrupts keep being served meanwhile.
void HAL_Delay(uint32_t delay);

// The 96-bit unique device identifier.
uint32_t HAL_GetUIDw0();
uint32_t HAL_GetUIDw1();
uint32_t HAL_GetUIDw2();
