// Peripheral handles of the board, set up by board bring-up and used by the drivers.
#pragma once

#include "FatalError.h"
#include "stm32f4xx_hal.h"

extern IWDG_HandleTypeDef hiwdg;
extern RTC_HandleTypeDef hrtc;
extern TIM_HandleTypeDef htim3;
extern TIM_HandleTypeDef htim4;
extern TIM_HandleTypeDef htim13;
extern TIM_HandleTypeDef htim14;
extern UART_HandleTypeDef huart3;
extern UART_HandleTypeDef huart4;
extern I2C_HandleTypeDef hi2c1;
extern SPI_HandleTypeDef hspi2;
extern DMA_HandleTypeDef hdma_spi2_tx;

// Pins.
#define LCD_RESET_GPIO_Port GPIOC
#define LCD_RESET_Pin GPIO_PIN_0
#define LCD_CS_GPIO_Port GPIOA
#define LCD_CS_Pin GPIO_PIN_1
#define LCD_DC_GPIO_Port GPIOA
#define LCD_DC_Pin GPIO_PIN_8
#define LCD_BACKLIGHT_GPIO_Port GPIOA
#define LCD_BACKLIGHT_Pin GPIO_PIN_10
#define RESTART_GPIO_Port GPIOB
#define RESTART_Pin GPIO_PIN_9
#define TOUCH_RESET_GPIO_Port GPIOB // low holds the touch controller in reset
#define TOUCH_RESET_Pin GPIO_PIN_12
#define TOUCH_INT_GPIO_Port GPIOC
#define TOUCH_INT_Pin GPIO_PIN_6
#define FPGA_RECONFIG_GPIO_Port GPIOC
#define FPGA_RECONFIG_Pin GPIO_PIN_7

// Board bring-up up to, not including, the time base and the LED: HAL, clock tree, GPIO, DMA,
// watchdog, RTC, timers, UARTs, I2C and SPI. A failing step ends in Error_Handler().
void BoardInit();
