// Device header of the platform layer: interrupt numbers, core intrinsics and peripheral
// instances of the STM32F4 as far as the firmware uses them. On the host every instance is a
// handle that the simulated board maps to its model; the firmware treats them as opaque.
#pragma once

#include <cstdint>

enum IRQn_Type : int {
    NonMaskableInt_IRQn = -14,
    HardFault_IRQn = -13,
    MemoryManagement_IRQn = -12,
    BusFault_IRQn = -11,
    UsageFault_IRQn = -10,
    SVCall_IRQn = -5,
    DebugMonitor_IRQn = -4,
    PendSV_IRQn = -2,
    SysTick_IRQn = -1,
    RTC_Alarm_IRQn = 41,
    EXTI9_5_IRQn = 23,
    TIM3_IRQn = 29,
    TIM4_IRQn = 30,
    TIM5_IRQn = 50,
    TIM8_UP_TIM13_IRQn = 44,
    TIM8_TRG_COM_TIM14_IRQn = 45,
    DMA1_Stream4_IRQn = 15,
    USART3_IRQn = 39,
    UART4_IRQn = 52,
    OTG_FS_IRQn = 67,
};

// Peripheral instances: each names one unit of a kind.
struct TIM_TypeDef {
    uint8_t number;
};
struct USART_TypeDef {
    uint8_t number;
};
struct GPIO_TypeDef {
    uint8_t port; // 0 = A, 1 = B, ...
};
struct I2C_TypeDef {
    uint8_t number;
};
struct SPI_TypeDef {
    uint8_t number;
};
struct DMA_Stream_TypeDef {
    uint8_t controller;
    uint8_t stream;
};
struct IWDG_TypeDef {
    uint8_t number;
};
struct RTC_TypeDef {
    uint8_t number;
};

extern TIM_TypeDef sim_TIM3, sim_TIM4, sim_TIM5, sim_TIM13, sim_TIM14;
extern USART_TypeDef sim_USART3, sim_UART4;
extern GPIO_TypeDef sim_GPIOA, sim_GPIOB, sim_GPIOC, sim_GPIOH;
extern I2C_TypeDef sim_I2C1;
extern SPI_TypeDef sim_SPI2;
extern DMA_Stream_TypeDef sim_DMA1_Stream4;
extern IWDG_TypeDef sim_IWDG;
extern RTC_TypeDef sim_RTC;

#define TIM3 (&sim_TIM3)
#define TIM4 (&sim_TIM4)
#define TIM5 (&sim_TIM5)
#define TIM13 (&sim_TIM13)
#define TIM14 (&sim_TIM14)
#define USART3 (&sim_USART3)
#define UART4 (&sim_UART4)
#define GPIOA (&sim_GPIOA)
#define GPIOB (&sim_GPIOB)
#define GPIOC (&sim_GPIOC)
#define GPIOH (&sim_GPIOH)
#define I2C1 (&sim_I2C1)
#define SPI2 (&sim_SPI2)
#define DMA1_Stream4 (&sim_DMA1_Stream4)
#define IWDG (&sim_IWDG)
#define RTC (&sim_RTC)

extern uint32_t SystemCoreClock;

// Core intrinsics. Each is an interrupt point of the simulated CPU.
void __disable_irq();
void __enable_irq();
uint32_t __get_PRIMASK();
void __set_PRIMASK(uint32_t primask);
uint32_t __get_IPSR(); // 0 in thread mode, the exception number in a handler
void __DSB();
void __ISB();
void __NOP();
void __WFI();

// System control block: reset request through the application interrupt and reset control
// register (key 0x05FA, priority grouping kept). Does not return.
[[noreturn]] void NVIC_SystemReset();
