/*
 * Defines the single object behind each peripheral instance, whose address identifies the unit,
 * and the core clock's starting value of 16 MHz.
 */
#include "stm32f4xx.h"
#include "stm32f4xx_hal_pcd.h"

TIM_TypeDef sim_TIM3{3}, sim_TIM4{4}, sim_TIM5{5}, sim_TIM13{13}, sim_TIM14{14};
USART_TypeDef sim_USART3{3}, sim_UART4{4};
GPIO_TypeDef sim_GPIOA{0}, sim_GPIOB{1}, sim_GPIOC{2}, sim_GPIOH{7};
I2C_TypeDef sim_I2C1{1};
SPI_TypeDef sim_SPI2{2};
DMA_Stream_TypeDef sim_DMA1_Stream4{1, 4};
IWDG_TypeDef sim_IWDG{0};
RTC_TypeDef sim_RTC{0};
USB_OTG_GlobalTypeDef sim_USB_OTG_FS{0};

uint32_t SystemCoreClock = 16000000;
