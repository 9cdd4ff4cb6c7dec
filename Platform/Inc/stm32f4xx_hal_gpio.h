/*
 * Declares the set-up, level access and external-interrupt dispatch of GPIO pins. HAL_GPIO_Init
 * takes a port and a GPIO_InitTypeDef whose Pin is a mask, so pins of one port that share settings
 * can be OR-ed into one call. An edge on a pin in an interrupt mode goes from the vector's handler
 * through HAL_GPIO_EXTI_IRQHandler to the callback.
 */
#pragma once

#include "stm32f4xx_hal_def.h"

struct GPIO_InitTypeDef {
    uint32_t Pin;
    uint32_t Mode;
    uint32_t Pull;
    uint32_t Speed;
    // A GPIO_AFx number; it matters only with the AF modes.
    uint32_t Alternate;
};

enum GPIO_PinState { GPIO_PIN_RESET = 0, GPIO_PIN_SET };

#define GPIO_PIN_0 0x0001U
#define GPIO_PIN_1 0x0002U
#define GPIO_PIN_2 0x0004U
#define GPIO_PIN_3 0x0008U
#define GPIO_PIN_4 0x0010U
#define GPIO_PIN_5 0x0020U
#define GPIO_PIN_6 0x0040U
#define GPIO_PIN_7 0x0080U
#define GPIO_PIN_8 0x0100U
#define GPIO_PIN_9 0x0200U
#define GPIO_PIN_10 0x0400U
#define GPIO_PIN_11 0x0800U
#define GPIO_PIN_12 0x1000U
#define GPIO_PIN_13 0x2000U
#define GPIO_PIN_14 0x4000U
#define GPIO_PIN_15 0x8000U

#define GPIO_MODE_INPUT 0x00000000U
#define GPIO_MODE_OUTPUT_PP 0x00000001U
#define GPIO_MODE_OUTPUT_OD 0x00000011U
#define GPIO_MODE_AF_PP 0x00000002U
#define GPIO_MODE_AF_OD 0x00000012U
#define GPIO_MODE_ANALOG 0x00000003U
#define GPIO_MODE_IT_RISING 0x10110000U
#define GPIO_MODE_IT_FALLING 0x10210000U
// Both edges are the OR of the two single-edge modes: 0x10110000 | 0x10210000 = 0x10310000.
#define GPIO_MODE_IT_RISING_FALLING 0x10310000U

#define GPIO_NOPULL 0x00U
#define GPIO_PULLUP 0x01U
#define GPIO_PULLDOWN 0x02U

#define GPIO_SPEED_FREQ_LOW 0x00U
#define GPIO_SPEED_FREQ_MEDIUM 0x01U
#define GPIO_SPEED_FREQ_HIGH 0x02U
#define GPIO_SPEED_FREQ_VERY_HIGH 0x03U

#define GPIO_AF2_TIM3 0x02U
#define GPIO_AF4_I2C1 0x04U
#define GPIO_AF5_SPI2 0x05U
#define GPIO_AF7_USART3 0x07U
#define GPIO_AF8_UART4 0x08U
#define GPIO_AF10_OTG_FS 0x0AU

void HAL_GPIO_Init(GPIO_TypeDef* port, GPIO_InitTypeDef* init);
void HAL_GPIO_DeInit(GPIO_TypeDef* port, uint32_t pins);
GPIO_PinState HAL_GPIO_ReadPin(GPIO_TypeDef* port, uint16_t pin);
void HAL_GPIO_WritePin(GPIO_TypeDef* port, uint16_t pin, GPIO_PinState state);
void HAL_GPIO_TogglePin(GPIO_TypeDef* port, uint16_t pin);
void HAL_GPIO_EXTI_IRQHandler(uint16_t pin);
void HAL_GPIO_EXTI_Callback(uint16_t pin); // weak; the firmware overrides it
