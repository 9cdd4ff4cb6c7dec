/*
 * Configures the clock tree and peripheral clock gates and reports why the chip last reset.
 * Oscillators and the PLL are set up by HAL_RCC_OscConfig first, since HAL_RCC_ClockConfig can
 * only switch SYSCLK to a source that is already running. A peripheral's gate must be on before
 * the peripheral is configured.
 */
#pragma once

#include "stm32f4xx_hal_def.h"

// The source is divided by PLLM, multiplied by PLLN, then divided by PLLP for SYSCLK and by PLLQ
// for the 48 MHz clock. For example, 8 MHz with M = 4, N = 168, P = 2, Q = 7 gives 336 MHz inside
// the PLL, 168 MHz for SYSCLK and 48 MHz for USB.
struct RCC_PLLInitTypeDef {
    uint32_t PLLState;
    uint32_t PLLSource;
    uint32_t PLLM;
    uint32_t PLLN;
    uint32_t PLLP;
    uint32_t PLLQ;
    uint32_t PLLR;
};

struct RCC_OscInitTypeDef {
    // OR of RCC_OSCILLATORTYPE bits; the state field of an oscillator not named here is ignored.
    uint32_t OscillatorType;
    uint32_t HSEState;
    uint32_t LSEState;
    uint32_t HSIState;
    uint32_t HSICalibrationValue;
    uint32_t LSIState;
    RCC_PLLInitTypeDef PLL;
};

struct RCC_ClkInitTypeDef {
    // OR of RCC_CLOCKTYPE bits that picks which of the fields below are applied.
    uint32_t ClockType;
    uint32_t SYSCLKSource;
    uint32_t AHBCLKDivider;
    uint32_t APB1CLKDivider;
    uint32_t APB2CLKDivider;
};

struct RCC_PeriphCLKInitTypeDef {
    uint32_t PeriphClockSelection;
    uint32_t RTCClockSelection;
    uint32_t Clk48ClockSelection;
    uint32_t PLLSAIP;
};

#define RCC_OSCILLATORTYPE_NONE 0x00U
#define RCC_OSCILLATORTYPE_HSE 0x01U
#define RCC_OSCILLATORTYPE_HSI 0x02U
#define RCC_OSCILLATORTYPE_LSE 0x04U
#define RCC_OSCILLATORTYPE_LSI 0x08U

#define RCC_HSE_OFF 0x00U
#define RCC_HSE_ON 0x01U
#define RCC_LSI_OFF 0x00U
#define RCC_LSI_ON 0x01U
#define RCC_HSI_ON 0x01U

// NONE leaves the PLL as it is, while OFF stops it, so a zeroed PLL member changes nothing.
#define RCC_PLL_NONE 0x00U
#define RCC_PLL_OFF 0x01U
#define RCC_PLL_ON 0x02U
#define RCC_PLLSOURCE_HSI 0x00U
#define RCC_PLLSOURCE_HSE 0x01U
#define RCC_PLLP_DIV2 2U
#define RCC_PLLP_DIV4 4U
#define RCC_PLLP_DIV6 6U
#define RCC_PLLP_DIV8 8U

#define RCC_CLOCKTYPE_SYSCLK 0x01U
#define RCC_CLOCKTYPE_HCLK 0x02U
#define RCC_CLOCKTYPE_PCLK1 0x04U
#define RCC_CLOCKTYPE_PCLK2 0x08U

#define RCC_SYSCLKSOURCE_HSI 0x00U
#define RCC_SYSCLKSOURCE_HSE 0x01U
#define RCC_SYSCLKSOURCE_PLLCLK 0x02U

// Divider macros here equal the divisor itself: 168 MHz with RCC_HCLK_DIV4 gives a 42 MHz
// peripheral bus.
#define RCC_SYSCLK_DIV1 1U
#define RCC_SYSCLK_DIV2 2U
#define RCC_SYSCLK_DIV4 4U
#define RCC_HCLK_DIV1 1U
#define RCC_HCLK_DIV2 2U
#define RCC_HCLK_DIV4 4U
#define RCC_HCLK_DIV8 8U
#define RCC_HCLK_DIV16 16U

#define FLASH_LATENCY_5 5U

#define RCC_PERIPHCLK_RTC 0x01U
#define RCC_PERIPHCLK_CLK48 0x02U
#define RCC_RTCCLKSOURCE_LSI 0x02U
#define RCC_CLK48CLKSOURCE_PLLQ 0x00U

HAL_StatusTypeDef HAL_RCC_OscConfig(RCC_OscInitTypeDef* init);
// flashLatency is the number of flash wait states and must suit the new HCLK; too few for a higher
// clock makes instruction fetches unreliable.
HAL_StatusTypeDef HAL_RCC_ClockConfig(RCC_ClkInitTypeDef* init, uint32_t flashLatency);
HAL_StatusTypeDef HAL_RCCEx_PeriphCLKConfig(RCC_PeriphCLKInitTypeDef* init);
uint32_t HAL_RCC_GetSysClockFreq();
uint32_t HAL_RCC_GetHCLKFreq();
uint32_t HAL_RCC_GetPCLK1Freq();
uint32_t HAL_RCC_GetPCLK2Freq();

// Peripheral clock gates.
enum SimPeripheralClock : uint8_t {
    SIM_CLK_GPIOA,
    SIM_CLK_GPIOB,
    SIM_CLK_GPIOC,
    SIM_CLK_GPIOH,
    SIM_CLK_SYSCFG,
    SIM_CLK_PWR,
    SIM_CLK_DMA1,
    SIM_CLK_TIM3,
    SIM_CLK_TIM4,
    SIM_CLK_TIM5,
    SIM_CLK_TIM13,
    SIM_CLK_TIM14,
    SIM_CLK_USART3,
    SIM_CLK_UART4,
    SIM_CLK_I2C1,
    SIM_CLK_SPI2,
    SIM_CLK_RTC,
    SIM_CLK_USB_OTG_FS,
    // Number of gates, not a gate: it equals 18 because numbering starts at 0, so new gates go
    // above it.
    SIM_CLK_COUNT
};
void sim_rcc_enable_clock(SimPeripheralClock clock, bool on);

#define __HAL_RCC_GPIOA_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_GPIOA, true)
#define __HAL_RCC_GPIOB_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_GPIOB, true)
#define __HAL_RCC_GPIOC_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_GPIOC, true)
#define __HAL_RCC_GPIOH_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_GPIOH, true)
#define __HAL_RCC_SYSCFG_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_SYSCFG, true)
#define __HAL_RCC_PWR_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_PWR, true)
#define __HAL_RCC_DMA1_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_DMA1, true)
#define __HAL_RCC_TIM3_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_TIM3, true)
#define __HAL_RCC_TIM4_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_TIM4, true)
#define __HAL_RCC_TIM5_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_TIM5, true)
#define __HAL_RCC_TIM13_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_TIM13, true)
#define __HAL_RCC_TIM14_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_TIM14, true)
#define __HAL_RCC_USART3_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_USART3, true)
#define __HAL_RCC_UART4_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_UART4, true)
#define __HAL_RCC_I2C1_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_I2C1, true)
#define __HAL_RCC_SPI2_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_SPI2, true)
#define __HAL_RCC_RTC_ENABLE() sim_rcc_enable_clock(SIM_CLK_RTC, true)
#define __HAL_RCC_USB_OTG_FS_CLK_ENABLE() sim_rcc_enable_clock(SIM_CLK_USB_OTG_FS, true)

// Reset-cause flags of the control/status register.
#define RCC_FLAG_BORRST 0x01U
#define RCC_FLAG_PINRST 0x02U
#define RCC_FLAG_PORRST 0x04U
#define RCC_FLAG_SFTRST 0x08U
#define RCC_FLAG_IWDGRST 0x10U
#define RCC_FLAG_WWDGRST 0x20U
#define RCC_FLAG_LPWRRST 0x40U

// Flags are separate bits and several can be set after one reset. On the chip an internal reset
// also pulls the reset pin, so test the specific causes before RCC_FLAG_PINRST, and read them
// before clearing.
bool sim_rcc_get_reset_flag(uint32_t flag);
void sim_rcc_clear_reset_flags(); // the remove-reset-flags bit

#define __HAL_RCC_GET_FLAG(flag) sim_rcc_get_reset_flag(flag)
#define __HAL_RCC_CLEAR_RESET_FLAGS() sim_rcc_clear_reset_flags()
